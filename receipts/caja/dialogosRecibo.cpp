// The program's own dialogs behind the shared receipt actions.
#include "receipts/caja/accionesRecibo.h"
#include "receipts/caja/uDarcobro.h"
#include "receipts/caja/uDevolucion.h"
#include "receipts/caja/uMotivoBaja.h"

const TDialogosRecibo &DialogosRecibo()
{
    static const TDialogosRecibo dialogos = {
        [](const TDatosRecibo &r) {
            bool aceptado = false;
            AbrirCobroRecibo(r.codrecaudacion, r.ibanCobro, r.bancoCobro, r.sucursalCobro, r.cuenta1Cobro,
                             r.cuenta2Cobro, r.cuenta3Cobro, aceptado);
            return aceptado;
        },
        &DevolucionRecibo, &PideMotivoBaja, &VerMotivoBaja};
    return dialogos;
}
