#include "documents/correo/envioRecibos.h"

#include <algorithm>

#include <QDir>
#include <QFile>

#include "core/base/moduloDatos.h"
#include "core/base/textos.h"
#include "db/dataset.h"
#include "documents/correo/envioCorreo.h"
#include "receipts/impresion/imprimeRecibo.h"

QString SqlRecibosMail(bool soloNoDomiciliados)
{
    QString sql = QStringLiteral("SELECT V.CODRECAUDACION, I.MAIL, V.APEYNOM, V.ULTFACTURA ");
    sql += QStringLiteral("FROM ALQ_VOLUNTA V JOIN ALQ_INQUILINOS I ON V.CODPAGADOR = I.CODIGO "
                          "WHERE V.CODREMESAS = :CODREMESAS AND I.MAIL IS NOT NULL AND TRIM(I.MAIL) <> '' ");
    if (soloNoDomiciliados)
        sql += QStringLiteral(" and (( v.banco is null) or ( v.banco ='')) ");
    sql += QStringLiteral("ORDER BY V.CODRECAUDACION");
    return sql;
}

std::vector<TReciboMail> LeeRecibosMail(int codremesas, bool soloNoDomiciliados)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(SqlRecibosMail(soloNoDomiciliados));
    q.ParamByName(QStringLiteral("CODREMESAS")) = codremesas;
    q.Open();
    std::vector<TReciboMail> recibos;
    for (; !q.Eof(); q.Next())
        recibos.push_back({q.FieldByName(QStringLiteral("CODRECAUDACION")).AsInteger(), Recorta(q.FieldByName(QStringLiteral("MAIL")).AsString()),
                           Recorta(q.FieldByName(QStringLiteral("APEYNOM")).AsString()),
                           Recorta(q.FieldByName(QStringLiteral("ULTFACTURA")).AsString())});
    return recibos;
}

int TotalRecibosMail(int codremesas, bool soloNoDomiciliados)
{
    int total = 0;
    for (const TReciboMail &r : LeeRecibosMail(codremesas, soloNoDomiciliados))
        total += int(TroceaDestinatarios(r.mail).size());
    return total;
}

QString FicheroReciboMail(const QString &carpeta, int codrecaudacion)
{
    return QDir(carpeta).filePath(QStringLiteral("documento_%1.pdf").arg(codrecaudacion));
}

bool EnviaRecibosRemesaMail(TEnvioCorreo &envio, const std::vector<TReciboMail> &recibos, const QString &informe,
                            const QString &asunto, const TCuerpoExportado &cuerpo,
                            const std::function<void(int hechos, int enviados)> &tras)
{
    TRecibosPdf pdfs(informe);
    int enviados = 0;
    const auto conDireccion = [](const TReciboMail &r) { return !TroceaDestinatarios(r.mail).isEmpty(); };
    for (std::size_t desde = 0; desde < recibos.size(); desde += RecibosPorEscritura) {
        const std::size_t hasta = std::min(recibos.size(), desde + std::size_t(RecibosPorEscritura));
        for (std::size_t i = desde; i < hasta; ++i) {
            if (!conDireccion(recibos[i]))
                continue;
            const QString pdf = FicheroReciboMail(envio.Carpeta(), recibos[i].codrecaudacion);
            // Made afresh every time: an earlier file of the same receipt is never sent in its place.
            QFile::remove(pdf);
            pdfs.Anade(recibos[i].codrecaudacion, pdf);
        }
        const QStringList hechos = pdfs.Escribe();
        for (std::size_t i = desde; i < hasta; ++i) {
            const TReciboMail &recibo = recibos[i];
            const QString pdf = FicheroReciboMail(envio.Carpeta(), recibo.codrecaudacion);
            bool sigue = true;
            if (!conDireccion(recibo)) {
                envio.Anota(recibo.mail + QStringLiteral("=> No se envía el recibo %1: la dirección no es válida").arg(recibo.codrecaudacion));
            } else if (!hechos.contains(pdf) || !QFile::exists(pdf)) {
                envio.Anota(recibo.mail + QStringLiteral("=> No se envía el recibo %1: no se ha podido generar su PDF").arg(recibo.codrecaudacion));
            } else {
                sigue = envio.EnviaATodos(recibo.mail, asunto, cuerpo, {pdf}, &enviados);
                // Sent over SMTP the PDF is done with; the desktop's mail program still has to read it.
                if (!envio.Escritorio())
                    QFile::remove(pdf);
            }
            if (tras)
                tras(int(i) + 1, enviados);
            if (!sigue) {
                if (!envio.Escritorio())
                    for (std::size_t j = i + 1; j < hasta; ++j)
                        QFile::remove(FicheroReciboMail(envio.Carpeta(), recibos[j].codrecaudacion));
                return false;
            }
        }
    }
    return true;
}
