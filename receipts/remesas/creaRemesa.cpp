#include "receipts/remesas/creaRemesa.h"

#include <QDateTime>

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"

int CreaRemesa(const QString &texto, const QDate &fecha)
{
    const int codigo =
        db::ExecProcedure(dm->datos, dm->transacion, QStringLiteral("ALQ_CODREMESAS"), {}, QStringLiteral("CODIGO"))
            .toInt();
    const QDateTime dia(fecha, QTime(0, 0));
    PuntoSalvado punto("CREA_REMESA");
    punto.Writes(QStringLiteral("ALQ_REMESAS"), codigo);
    // Upper case first: a letter may grow when upper-cased, and the column holds 50.
    db::ExecSql(
        dm->datos, dm->transacion,
        QStringLiteral("insert into ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, "
                       "NUMERORECIBOS, EUROTOTAL, FALTA) values (:CODREMESAS, :TEXTO, :FECHA, :FECHA, 0, 0, :HOY)"),
        {{"CODREMESAS", codigo},
         {"TEXTO", texto.toUpper().left(50)},
         {"FECHA", dia},
         {"HOY", QDateTime(QDate::currentDate(), QTime(0, 0))}});
    punto.Confirma();
    return codigo;
}
