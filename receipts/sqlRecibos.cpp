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

PuntoSalvado::PuntoSalvado(const char *nombre) : db::Savepoint(dm->datos, dm->transacion, QString::fromLatin1(nombre)) {}

void PuntoSalvado::ConfirmaYGraba()
{
    Release();
    dm->transacion.CommitRetaining();
}
