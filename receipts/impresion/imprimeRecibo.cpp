#include "receipts/impresion/imprimeRecibo.h"

#include <functional>

#include "core/arranque/ventanasHijas.h"
#include "core/comun/errores.h"
#include "core/comun/formularios.h"
#include "core/comun/umensajes.h"
#include "core/informes/uImprimir.h"
#include "db/dataset.h"
#include "receipts/impresion/impRecibo.h"
#include "receipts/notas/uListadoNotas.h"
#include "receipts/serviciosFacturacion.h"

namespace {

enum class TSalida { VistaPrevia, Pdf };

// The host is freed on every path; a failure to build the row or to prepare the report is told.
bool Imprime(const std::function<int()> &generaFila, const QString &informe, TSalida salida, const QString &fichero)
{
    try {
        TfrmImprimir host;
        const int clave = generaFila();
        if (!host.CargaInforme(informe))
            return false;
        host.AbreRecibo(clave);
        const bool hecho = salida == TSalida::Pdf ? host.ExportaPDF(fichero) : host.Previsualiza();
        host.CierraRecibo();
        return hecho;
    } catch (const std::exception &e) {
        MostrarMensaje(TextoError(e), 1, 4);
        return false;
    }
}

} // namespace

void RefrescaControlFacturas()
{
    if (QWidget *caja = FormularioHijo(QStringLiteral("frmCaja")))
        if (auto *qryDatos = caja->findChild<db::Dataset *>(QStringLiteral("qryDatos")))
            RefrescarConservandoPosicion(*qryDatos);
}

void ImprimeRecibo(int codrecaudacion, const QString &informe)
{
    if (!PermiteImprimirRecibo(codrecaudacion))
        return;
    int nota = 0;
    if (informe == QLatin1String(PlantillaConNota)) {
        bool aceptado = false;
        SeleccionaNota(nota, aceptado);
        if (!aceptado)
            nota = 0;
    }
    Imprime([&] { return GeneraImpRecibo(codrecaudacion, informe, nota); }, informe, TSalida::VistaPrevia, {});
    RefrescaControlFacturas();
}

bool ImprimeReciboPDF(int codrecaudacion, const QString &informe, const QString &fichero)
{
    if (!PermiteImprimirRecibo(codrecaudacion))
        return false;
    const bool escrito =
        Imprime([&] { return GeneraImpRecibo(codrecaudacion, informe, 0); }, informe, TSalida::Pdf, fichero);
    RefrescaControlFacturas();
    return escrito;
}

void ImprimeReciboHistorico(int codrecaudacion, const QString &informe)
{
    if (!PermiteImprimirRecibo(codrecaudacion))
        return;
    Imprime([&] { return GeneraImpReciboHistorico(codrecaudacion, informe); }, informe, TSalida::VistaPrevia, {});
}
