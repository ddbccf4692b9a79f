#include "receipts/puntoGuardado.h"

#include <QDebug>

#include "core/arranque/moduloDatos.h"

TPuntoGuardado::TPuntoGuardado(const QString &nombre) : nombre_(nombre)
{
    dm->transacion.EnsureActive();
    dm->datos.ExecuteImmediate(dm->transacion, QStringLiteral("SAVEPOINT ") + nombre_);
}

TPuntoGuardado::~TPuntoGuardado()
{
    if (confirmado_)
        return;
    try {
        dm->datos.ExecuteImmediate(dm->transacion, QStringLiteral("ROLLBACK TO SAVEPOINT ") + nombre_);
        dm->datos.ExecuteImmediate(dm->transacion, QStringLiteral("RELEASE SAVEPOINT ") + nombre_);
    } catch (const std::exception &e) {
        // The change's own error is the one the user sees; this one only goes to the log.
        qWarning() << "rollback to savepoint" << nombre_ << "failed:" << e.what();
    }
}

void TPuntoGuardado::Confirma()
{
    dm->datos.ExecuteImmediate(dm->transacion, QStringLiteral("RELEASE SAVEPOINT ") + nombre_);
    confirmado_ = true;
    dm->transacion.CommitRetaining();
}
