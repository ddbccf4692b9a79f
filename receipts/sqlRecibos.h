#pragma once
// Statements of the receipt code run in the program's one transaction: a write with its parameters,
// a stored procedure's one output, and the savepoint that makes a write of several rows all or nothing.

#include <initializer_list>
#include <utility>

#include <QString>
#include <QVariant>

using ParametrosSql = std::initializer_list<std::pair<const char *, QVariant>>;

// Runs a statement that returns no rows; the number of rows it touched.
int EjecutaSql(const QString &sql, ParametrosSql parametros = {});

// The output `salida` of the stored procedure, run with the given inputs.
QVariant SalidaProcedimiento(const QString &procedimiento, const QString &salida, ParametrosSql entradas = {});

// Everything written while it lives is undone when it goes without Confirma(): an error thrown half
// way leaves nothing of the work behind, while the transaction and the other windows' work go on.
class PuntoSalvado
{
public:
    explicit PuntoSalvado(const char *nombre);
    ~PuntoSalvado();             // rolls back to the savepoint unless confirmed; never throws
    PuntoSalvado(const PuntoSalvado &) = delete;
    PuntoSalvado &operator=(const PuntoSalvado &) = delete;
    void Confirma();

private:
    QString nombre_;
    bool confirmado_ = false;
};
