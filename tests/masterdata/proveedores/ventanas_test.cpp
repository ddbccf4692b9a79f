#include <QTemporaryDir>

#include "core/base/defines.h"
#include "core/comun/umensajes.h"
#include "masterdata/comun/editores.h"
#include "masterdata/consumo/uConsumo.h"
#include "masterdata/proveedores/uContratos.h"
#include "masterdata/empresa/uEmpresa.h"
#include "masterdata/empresa/uExpedidores.h"
#include "masterdata/fincas/uFincas.h"
#include "masterdata/inmuebles/uInmuebles.h"
#include "masterdata/inquilinos/uInquilinoHistorico.h"
#include "masterdata/inquilinos/uInquilinos.h"
#include "masterdata/proveedores/uListadoContratos.h"
#include "masterdata/propietarios/uPropietarios.h"
#include "masterdata/proveedores/uProveedor.h"
#include "masterdata/prueba_maestros.h"
#include "support/pantalla.h"

namespace {

using VentanasRegistro = PruebaVentanas;

// Each register window as it opens on the sample data, laid out by its field table: whole on a
// 1366 x 768 screen, at its least size and at the size it opens with.
TEST_F(VentanasRegistro, CadaVentanaCabeEnUnaPantallaDe1366x768)
{
    RegistraEditoresMaestros();
    QTemporaryDir documentos;
    const QString rutaAnterior = RutaDocumentos;
    RutaDocumentos = documentos.path();
    CompruebaQueCabenEnPantalla({
        {"propietarios", [] { return new TfrmPropietarios; }},
        {"inquilinos", [] { auto *w = new TfrmInquilinos; w->AbreFinca(12); return w; }},
        {"inmuebles", [] { auto *w = new TfrmInmuebles; w->AbreFinca(12); return w; }},
        {"histórico de inquilinos", [] { auto *w = new TfrmInquilinoHistorico; w->AbreFinca(12); return w; }},
        {"fincas", [] { return new TfrmFincas; }},
        {"empresa", [] { return new TfrmEmpresa; }},
        {"expedidores", [] { return new TfrmExpedidores; }},
        {"consumos", [] { return new TfrmConsumo(12); }},
        {"contrato de proveedor", [] { return new TfrmContratos(12, 0); }},
        {"contratos de proveedores", [] { return new TfrmListadoContratos; }},
        {"proveedores", [] { return new TfrmProveedor; }},
    });
    RutaDocumentos = rutaAnterior;
}

} // namespace
