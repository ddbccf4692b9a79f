#pragma once
// Statements of the receipt code run in the program's one transaction: a write with its parameters,
// a stored procedure's one output, and the savepoint that makes a write of several rows all or nothing.

#include <initializer_list>
#include <utility>

#include <QString>
#include <QVariant>

#include "db/savepoint.h"

using ParametrosSql = std::initializer_list<std::pair<const char *, QVariant>>;

// Runs a statement that returns no rows; the number of rows it touched.
int EjecutaSql(const QString &sql, ParametrosSql parametros = {});

// The output `salida` of the stored procedure, run with the given inputs.
QVariant SalidaProcedimiento(const QString &procedimiento, const QString &salida, ParametrosSql entradas = {});

// A savepoint of the program's transaction (db::Savepoint): everything written while it lives is
// undone when it goes without Confirma().
class PuntoSalvado : public db::Savepoint
{
public:
    explicit PuntoSalvado(const char *nombre);
    void Confirma() { Release(); }
    // Keeps the work and commits retaining: the change becomes durable as a whole.
    void ConfirmaYGraba();
};
