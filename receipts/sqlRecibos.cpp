#include "receipts/sqlRecibos.h"

#include <QDebug>

#include "core/arranque/moduloDatos.h"
#include "db/dataset.h"
#include "db/error.h"

int EjecutaSql(const QString &sql, ParametrosSql parametros)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(sql);
    for (const auto &[nombre, valor] : parametros)
        q.ParamByName(QString::fromLatin1(nombre)) = valor;
    q.ExecSQL();
    return q.RowsAffected();
}

QVariant SalidaProcedimiento(const QString &procedimiento, const QString &salida, ParametrosSql entradas)
{
    db::StoredProc sp(dm->datos, dm->transacion);
    sp.SetStoredProcName(procedimiento);
    for (const auto &[nombre, valor] : entradas)
        sp.ParamByName(QString::fromLatin1(nombre)) = valor;
    sp.ExecProc();
    return sp.ParamByName(salida).Value();
}

PuntoSalvado::PuntoSalvado(const char *nombre) : nombre_(QString::fromLatin1(nombre))
{
    dm->transacion.EnsureActive();
    dm->datos.ExecuteImmediate(dm->transacion, QStringLiteral("SAVEPOINT ") + nombre_);
}

PuntoSalvado::~PuntoSalvado()
{
    try {
        dm->datos.ExecuteImmediate(dm->transacion, (confirmado_ ? QStringLiteral("RELEASE SAVEPOINT ")
                                                                : QStringLiteral("ROLLBACK TO SAVEPOINT ")) + nombre_);
    } catch (const db::Error &e) {
        // A lost connection takes the savepoint with it; nothing is left to undo.
        qWarning() << "savepoint" << nombre_ << e.Message();
    }
}

void PuntoSalvado::Confirma()
{
    confirmado_ = true;
}
