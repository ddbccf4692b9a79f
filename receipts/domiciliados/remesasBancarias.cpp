#include "receipts/domiciliados/remesasBancarias.h"

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "db/dataset.h"

QList<TRemesaOfrecida> RemesasOfrecidas(const QDate &cargo)
{
    QList<TRemesaOfrecida> remesas;
    if (!cargo.isValid())
        return remesas;
    // Dates carry a time in dialect 1: the whole day is compared.
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral(
        "SELECT R.CODREMESAS, R.TEXTOREMESA, R.FECHACARGO, R.MARCA FROM ALQ_REMESAS R"
        " WHERE COALESCE(R.APLICADO_DOMI, 'N') <> 'S' AND R.FECHACARGO >= :DIA AND R.FECHACARGO < :SIGUIENTE"
        " AND NOT EXISTS (SELECT 1 FROM ALQ_VOLUNTA V WHERE V.CODREMESAS = R.CODREMESAS"
        " AND V.CODREMESA_BANCARIA IS NOT NULL)"
        " ORDER BY R.CODREMESAS"));
    q.ParamByName(QStringLiteral("DIA")) = cargo.startOfDay();
    q.ParamByName(QStringLiteral("SIGUIENTE")) = cargo.addDays(1).startOfDay();
    for (q.Open(); !q.Eof(); q.Next())
        remesas << TRemesaOfrecida{q.FieldByName(QStringLiteral("CODREMESAS")).AsInteger(),
                                   q.FieldByName(QStringLiteral("TEXTOREMESA")).AsString().trimmed(),
                                   q.FieldByName(QStringLiteral("FECHACARGO")).AsDateTime().date(),
                                   q.FieldByName(QStringLiteral("MARCA")).AsString().trimmed() == QLatin1String("S")};
    return remesas;
}

std::optional<TRechazoRemesaBancaria> CompruebaRemesaBancaria(const TNuevaRemesaBancaria &remesa)
{
    if (remesa.texto.trimmed().isEmpty())
        return TRechazoRemesaBancaria{QStringLiteral("Debe indicar el texto de la remesa bancaria"), true};
    if (remesa.remesas.isEmpty())
        return TRechazoRemesaBancaria{QStringLiteral("Debe seleccionar alguna remesa"), false};
    return std::nullopt;
}

TRemesaBancariaGrabada GrabaRemesaBancaria(const TNuevaRemesaBancaria &remesa)
{
    PuntoSalvado punto("REMESA_BANCARIA");
    TRemesaBancariaGrabada grabada;
    {
        grabada.codigo = db::VariantToInteger(db::ExecProcedure(
            dm->datos, dm->transacion, QStringLiteral("SP_REMESASBANCARIAS"), {}, QStringLiteral("ID")));
    }
    const QDate hoy = QDate::currentDate();
    db::ExecSql(dm->datos, dm->transacion,
                QStringLiteral("INSERT INTO REMESAS_BANCARIAS (CODIGO, TEXTO, FECHACARGO, FECHAEMISION, APLICADO_DOMI)"
                               " VALUES (:CODIGO, :TEXTO, :FECHACARGO, :FECHAEMISION, 'N')"),
                {{QStringLiteral("CODIGO"), grabada.codigo},
                 {QStringLiteral("TEXTO"), remesa.texto.trimmed()},
                 {QStringLiteral("FECHACARGO"), (remesa.cargo.isValid() ? remesa.cargo : hoy).startOfDay()},
                 {QStringLiteral("FECHAEMISION"), (remesa.emision.isValid() ? remesa.emision : hoy).startOfDay()}});
    // A receipt grouped already (by another workstation since the list was read) stays where it is:
    // a batch joins one grouped remittance only.
    db::Dataset toma(dm->datos, dm->transacion);
    toma.SetSQL(QStringLiteral(
        "UPDATE ALQ_VOLUNTA SET CODREMESA_BANCARIA = :CODIGO WHERE CODREMESAS = :CODREMESAS"
        " AND COALESCE(TRIM(BANCO), '') <> '' AND CAST((EUROIMPORTE * 100) AS INTEGER) > CAST((COALESCE(AEUROIMPORTE, 0) * 100) AS INTEGER)"
        " AND CODREMESA_BANCARIA IS NULL"));
    for (const int codremesas : remesa.remesas) {
        toma.ParamByName(QStringLiteral("CODIGO")) = grabada.codigo;
        toma.ParamByName(QStringLiteral("CODREMESAS")) = codremesas;
        toma.ExecSQL();
    }
    grabada.recibos = db::VariantToInteger(
        db::ReadValue(dm->datos, dm->transacion,
                      QStringLiteral("SELECT COUNT(*) FROM ALQ_VOLUNTA WHERE CODREMESA_BANCARIA = :CODIGO"),
                      {{QStringLiteral("CODIGO"), grabada.codigo}}));
    punto.Confirma();
    return grabada;
}

QString TextoRecibosIncluidos(int recibos)
{
    return QStringLiteral("Se han incluido %1 recibos en la remesa").arg(recibos);
}
