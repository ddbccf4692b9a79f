#include "receipts/registro.h"

#include "db/dataset.h"
#include "masterdata/comun/recibosPagina.h"
#include "receipts/caja/accionesRecibo.h"
#include "receipts/caja/uCaja.h"
#include "receipts/caja/uDetalleRecibo.h"
#include "receipts/caja/uHistoricoCaja.h"
#include "receipts/devoluciones/devoluciones.h"
#include "receipts/devoluciones/uDevoluciones.h"
#include "receipts/devoluciones/uDiscoDevuelto.h"
#include "receipts/domiciliados/uCuentaEmpresa.h"
#include "receipts/domiciliados/uDiscoDomi.h"
#include "receipts/domiciliados/uRemesasBancarias.h"
#include "receipts/impresion/imprimeRecibo.h"
#include "receipts/remesas/uGeneraRecibo.h"
#include "receipts/remesas/uRemesa.h"
#include "receipts/transferencias/uRemesaCSB34.h"

const std::vector<std::pair<QString, TAccionCinta>> &AccionesRecibos()
{
    // Each receipt window adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = {
        {"AbreRemesas", AccionQueAbre(AbreRemesas)},
        {"AbreControlFacturas", AccionQueAbre(AbreControlFacturas)},
        {"AbreHistoricoFacturas", AccionQueAbre(AbreHistoricoFacturas)},
        {"AbreFicheroDomiciliados", AccionQueAbre(AbreFicheroDomiciliados)},
        {"AbreRemesasBancarias", AccionQueAbre(AbreRemesasBancarias)},
        {"AbreRecibosDevueltos", AccionQueAbre(AbreRecibosDevueltos)},
        {"EsFicheroDevoluciones", [](const QString &fichero) { return EsFicheroDevoluciones(fichero); }},
        {"AbreFicheroDevoluciones", [](const QString &fichero) {
             AbreFicheroDevoluciones(fichero);
             return true;
         }},
        {"AbreTransferencias", AccionQueAbre(AbreTransferencias)},
        {"AbreCuentaEmpresa", AccionQueAbre(AbreCuentaEmpresa)},
    };
    return acciones;
}

namespace {

TVentanaRecibos Ventana(bool inquilinos)
{
    return inquilinos ? TVentanaRecibos::Inquilinos : TVentanaRecibos::Inmuebles;
}

// The receipts pages of the units and tenants windows act through the shared receipt actions.
void RegistraPaginaRecibos()
{
    RegistraServicio(ServicioCobrarRecibo, [](db::Dataset &lista, bool inquilinos) {
        AccionCobrarRecibo(Ventana(inquilinos), lista, DialogosRecibo());
    });
    RegistraServicio(ServicioDevolucionRecibo, [](db::Dataset &lista, bool inquilinos) {
        AccionDevolucionRecibo(Ventana(inquilinos), lista, DialogosRecibo());
    });
    RegistraServicio(ServicioAnularCobroRecibo,
                     [](db::Dataset &lista, bool inquilinos) { AccionAnularCobro(Ventana(inquilinos), lista); });
    RegistraServicio(ServicioEliminarRecibo,
                     [](db::Dataset &lista, bool inquilinos) { AccionEliminarRecibo(Ventana(inquilinos), lista); });
    RegistraServicio(ServicioDetalleRecibo, &DetalleRecibo);
    RegistraServicio(ServicioEstiloFilaRecibo, [](db::Dataset &lista, int fila) -> std::optional<ui::RowStyle> {
        const TColorRecibo color = ColorFilaRecibo(lista, fila);
        if (color == TColorRecibo::Normal)
            return std::nullopt;
        return ui::RowStyle{ColorFondoRecibo(color, false), ColorTextoRecibo(color)};
    });
    RegistraServicio(ServicioGeneraReciboIndividual, [](int codinmueble, const QString &nombre, int codserie) {
        GeneraReciboIndividual(codinmueble, nombre, codserie);
    });
    RegistraServicio(ServicioImprimeRecibo, &ImprimeRecibo);
}

} // namespace

void RegistraRecibos()
{
    for (const auto &[nombre, accion] : AccionesRecibos())
        RegistraAccionCinta(nombre, accion);
    RegistraPaginaRecibos();
}
