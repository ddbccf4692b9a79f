#include "receipts/impresion/imprimeRecibo.h"

#include <functional>

#include "core/comun/errores.h"
#include "core/comun/umensajes.h"
#include "core/informes/uImprimir.h"
#include "receipts/comun/serviciosFacturacion.h"
#include "receipts/impresion/impRecibo.h"
#include "receipts/notas/uListadoNotas.h"
#include "report/export.h"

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
        MostrarMensaje(TextoError(e), kError, kBotonOk);
        return false;
    }
}

} // namespace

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
}

bool ImprimeReciboPDF(int codrecaudacion, const QString &informe, const QString &fichero)
{
    TRecibosPdf recibos(informe);
    const bool anadido = recibos.Anade(codrecaudacion, fichero);
    return recibos.Escribe().contains(fichero) && anadido;
}

struct TRecibosPdf::Datos
{
    QString informe;
    TfrmImprimir host;
    bool cargado = false;
    TGeneradorImpRecibo generador;
    // The prepared pages of each receipt added, with its file.
    std::vector<std::pair<report::PreparedReport, QString>> pendientes;
};

TRecibosPdf::TRecibosPdf(const QString &informe) : d_(std::make_unique<Datos>())
{
    d_->informe = informe;
}

TRecibosPdf::~TRecibosPdf() { d_->host.CierraRecibo(); }

bool TRecibosPdf::Anade(int codrecaudacion, const QString &fichero)
{
    if (!PermiteImprimirRecibo(codrecaudacion))
        return false;
    try {
        const int clave = d_->generador.Genera(codrecaudacion, d_->informe, 0);
        // A template that is missing is told for every receipt, as each would be printed alone.
        if (!d_->cargado && !(d_->cargado = d_->host.CargaInforme(d_->informe)))
            return false;
        // The company stays open for the run; the print row and its lines are read again.
        d_->host.AbreRecibo(clave);
        const bool preparado = d_->host.PreparaPDF();
        if (preparado)
            d_->pendientes.emplace_back(std::move(d_->host.Previo), fichero);
        return preparado;
    } catch (const std::exception &e) {
        MostrarMensaje(TextoError(e), kError, kBotonOk);
        return false;
    }
}

QStringList TRecibosPdf::Escribe()
{
    std::vector<report::PdfPart> partes;
    for (const auto &[paginas, fichero] : d_->pendientes)
        partes.push_back({&paginas, fichero});
    const std::vector<QString> errores = report::ExportPdfs(partes, d_->host.pdf);
    QStringList escritos;
    for (std::size_t i = 0; i < partes.size(); ++i)
        if (errores[i].isEmpty())
            escritos << partes[i].fileName;
        else
            MostrarMensaje(errores[i], kError, kBotonOk);
    d_->pendientes.clear();
    return escritos;
}

void ImprimeReciboHistorico(int codrecaudacion, const QString &informe)
{
    if (!PermiteImprimirRecibo(codrecaudacion))
        return;
    Imprime([&] { return GeneraImpReciboHistorico(codrecaudacion, informe); }, informe, TSalida::VistaPrevia, {});
}
