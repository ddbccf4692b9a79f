#include "documents/informes/plantillaInforme.h"

#include "db/database.h"
#include "db/savepoint.h"
#include "db/statements.h"
#include "db/transaction.h"
#include "office/docx.h"

void GrabaPlantillaInforme(db::Database &informes, db::Transaction &transaccion, int codlistado, const QByteArray &docx)
{
    office::Document::FromBytes(docx);
    // The report-design database may stand on a transaction of its own: a savepoint of that one.
    db::Savepoint punto(informes, transaccion, QStringLiteral("PLANTILLA_INFORME"));
    db::ExecSql(informes, transaccion, QStringLiteral("update list_informe set documento = :documento where codlistado = :codlistado"),
                {{QStringLiteral("documento"), docx}, {QStringLiteral("codlistado"), codlistado}});
    punto.Release();
    transaccion.CommitRetaining();
}
