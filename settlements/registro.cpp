#include "settlements/registro.h"

#include "masterdata/fincas/fincas.h"
#include "settlements/cierre/cierre.h"
#include "settlements/cierre/uCierreLiquidaciones.h"
#include "settlements/envio/uLiquidacionesEnvio.h"
#include "settlements/gastos/uGastos.h"
#include "settlements/impuestos/u110.h"
#include "settlements/impuestos/uModelo300.h"
#include "settlements/listados/exportaContabilidad.h"
#include "settlements/listados/listadosGastos.h"
#include "settlements/liquidaciones/liquidaciones.h"
#include "settlements/liquidaciones/uFechaLiquidacion.h"
#include "settlements/liquidaciones/uLiquidaciones.h"
#include "settlements/saldos/uSaldos.h"

const std::vector<std::pair<QString, TAccionCinta>> &AccionesLiquidaciones()
{
    // Each window of the subsystem adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = {
        {"AbreGastos", AccionQueAbre(AbreGastos)},
        {"AbreHistoricoGastos", AccionQueAbre(AbreHistoricoGastos)},
        {QStringLiteral("AbreImpuestosIRPF"), AccionQueAbre(AbreImpuestosIRPF)},
        {QStringLiteral("AbreModelo303"), AccionQueAbre(AbreModelo303)},
        {"AbreLiquidaciones", AccionQueAbre(AbreLiquidaciones)},
        {"AbreLiquidacionesMail", AccionQueAbre(AbreLiquidacionesMail)},
        {"AbreLiquidacionesPDF", AccionQueAbre(AbreLiquidacionesPDF)},
        {"CierreLiquidaciones", AccionQueAbre(CierreLiquidaciones)},
        {"ExportaFacturasContabilidad", AccionQueAbre(ExportaFacturasContabilidad)},
        {"ExportaGastosContabilidad", AccionQueAbre(ExportaGastosContabilidad)},
        {"ListadoGastos", AccionQueAbre([] { ListadoGastos(false); })},
        {"ListadoGastosInmuebles", AccionQueAbre([] { ListadoGastosInmuebles(false); })},
        {"ListadoGastosPropietarios", AccionQueAbre(ListadoGastosPropietarios)},
        {"ListadoIvaRepercutido", AccionQueAbre(ListadoIvaRepercutido)},
        {"ListadoIvaSoportado", AccionQueAbre(ListadoIvaSoportado)},
        {"ListadoModelo347Inquilinos", AccionQueAbre(ListadoModelo347Inquilinos)},
        {"ListadoRetencionesPropietarios", AccionQueAbre(ListadoRetencionesPropietarios)},
        {"ListadoRetencionesProveedores", AccionQueAbre(ListadoRetencionesProveedores)},
        {"SaldoFincas", AccionQueAbre(SaldoFincas)},
        {"SaldoPropietarios", AccionQueAbre(SaldoPropietarios)},
    };
    return acciones;
}

void RegistraLiquidaciones()
{
    for (const auto &[nombre, accion] : AccionesLiquidaciones())
        RegistraAccionCinta(nombre, accion);
    RegistraServicio(ServicioGeneraLiquidacionFinca, &GeneraLiquidacionFinca);
    RegistraServicio(ServicioCierraLiquidacion, static_cast<bool (*)(int)>(&CierraLiquidacion));
    RegistraServicio(ServicioListadoGastos, &ListadoGastos);
    RegistraServicio(ServicioListadoGastosInmuebles, &ListadoGastosInmuebles);
    RegistraServicio(ServicioListadoFacturasProveedor, &ListadoFacturasProveedor);
    RegistraServicio(ServicioListadoModelo347, &ListadoModelo347);
    // The buildings window previews: an open settlement is regenerated as of today first.
    RegistraServicio(ServicioImprimeLiquidacion, [](int finca, int informe, int liquidacion, bool regenerar) {
        ImprimeLiquidacion(finca, informe, liquidacion, regenerar ? QStringLiteral("S") : QStringLiteral("N"),
                           QStringLiteral("N"), QStringLiteral("N"), QString());
    });
}
