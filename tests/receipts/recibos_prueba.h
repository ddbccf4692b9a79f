#pragma once
// Batches and receipts set up by the receipt tests on the sample database, and what they read back.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "core/base/moduloDatos.h"
#include "db/dataset.h"
#include "db/field.h"
#include "db/statements.h"
#include "support/entorno_prueba.h"

namespace pruebas {

// A batch with its text and dates (ISO dates).
inline void Remesa(EntornoPrueba &e, int codigo, const char *emision = "2025-01-01", const char *cargo = "2025-01-05")
{
    e.Ejecuta(QStringLiteral("INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO) "
                             "VALUES (%1, 'PRUEBA %1', '%2', '%3')").arg(codigo).arg(QLatin1String(emision), QLatin1String(cargo)));
}

// A receipt of the batch with its collected amount and tax-agency state (null when empty).
inline void Recibo(EntornoPrueba &e, int codigo, int remesa, double cobrado = 0, const char *estado = nullptr)
{
    e.Ejecuta(QStringLiteral("INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, EUROIMPORTE, AEUROIMPORTE, "
                             "VERIFACTU_ESTADO, FECHAEMISION, MESEMISION, ANOEMISION, TRIMESTRE) "
                             "VALUES (%1, %2, 100, %3, %4, '2025-01-01', 1, 2025, 1)")
                  .arg(codigo)
                  .arg(remesa)
                  .arg(cobrado, 0, 'f', 4)
                  .arg(estado ? QStringLiteral("'%1'").arg(QLatin1String(estado)) : QStringLiteral("NULL")));
}

inline QVariant Valor(const QString &sql) { return db::ReadValue(dm->datos, dm->transacion, sql); }
inline int Cuenta(const QString &sql) { return Valor(sql).toInt(); }

} // namespace pruebas
