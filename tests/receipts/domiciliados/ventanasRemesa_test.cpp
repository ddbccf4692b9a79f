#include <gtest/gtest.h>

#include "receipts/domiciliados/uDiscoDomi.h"
#include "receipts/remesas/uRemesa.h"
#include "receipts/transferencias/uRemesaCSB34.h"
#include "receipts/domiciliados/uRemesasBancarias.h"
#include "support/entorno_prueba.h"
#include "support/pantalla.h"

namespace {

// The batch and direct-debit windows fit a 1366 x 768 screen whole, at their least size and at the
// size they open with (where a window opens on the screen is the base window's: ui::Form).
TEST(VentanasRemesa, CadaVentanaCabeEnUnaPantallaDe1366x768)
{
    EntornoPrueba entorno;
    CompruebaQueCabenEnPantalla({
        {"remesas", [] { return new TfrmRemesa; }},
        {"remesas de transferencias", [] { return new TfrmRemesaCSB34; }},
        {"domiciliados", [] { return new TfrmDiscoDomi; }},
        {"remesas bancarias", [] { return new TfrmRemesasBancarias; }},
    });
}

} // namespace
