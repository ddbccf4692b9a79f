#include "settlements/registro.h"

#include "masterdata/fincas/fincas.h"
#include "settlements/cierre/cierre.h"
#include "settlements/envio/uLiquidacionesEnvio.h"
#include "settlements/gastos/uGastos.h"
#include "settlements/impuestos/u110.h"
#include "settlements/impuestos/uModelo300.h"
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
    RegistraServicio(ServicioCierraLiquidacion, &CierraLiquidacion);
    // The buildings window previews: an open settlement is regenerated as of today first.
    RegistraServicio(ServicioImprimeLiquidacion, [](int finca, int informe, int liquidacion, bool regenerar) {
        ImprimeLiquidacion(finca, informe, liquidacion, regenerar ? QStringLiteral("S") : QStringLiteral("N"),
                           QStringLiteral("N"), QStringLiteral("N"), QString());
    });
}
