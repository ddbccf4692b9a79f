#pragma once
// SQL text of the list windows: where a search condition goes in a statement.

#include <QString>

// Puts `condicion` (which brings its own AND or WHERE) before the statement's ORDER BY, or at its end.
QString InsertaCondicionSQL(const QString &sql, const QString &condicion);
// Whether the statement itself has a WHERE clause.
bool TieneWhere(const QString &sql);
