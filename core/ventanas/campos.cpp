#include "core/ventanas/campos.h"

#include "db/dataset.h"
#include "db/error.h"
#include "db/metadata.h"

QStringList ColumnasGrabadas(const std::vector<CampoFicha> &campos)
{
    QStringList columnas;
    for (const CampoFicha &c : campos)
        if (!(c.opciones & NoSeGraba))
            columnas << c.columna.toUpper();
    return columnas;
}

void PreparaEscritura(db::Dataset &conjunto, const QString &tabla, const QStringList &columnas)
{
    const db::TableInfo &info = db::DescribeTable(conjunto.database(), conjunto.transaction(), tabla);
    const auto falta = [&](const QString &texto) { return db::Misuse(texto, info.name); };
    if (columnas.isEmpty())
        throw falta(QStringLiteral("No column of '%1' to write").arg(info.name));
    if (info.primaryKey.isEmpty())
        throw falta(QStringLiteral("Table '%1' has no primary key to write its rows by").arg(info.name));
    QStringList valores, asignaciones;
    for (const QString &columna : columnas) {
        const db::ColumnInfo *c = info.Column(columna);
        if (!c)
            throw falta(QStringLiteral("Table '%1' has no column '%2'").arg(info.name, columna));
        if (c->computed)
            throw falta(QStringLiteral("Column '%1' of '%2' is computed").arg(columna, info.name));
        valores << u':' + c->name;
        asignaciones << QStringLiteral("%1 = :%1").arg(c->name);
    }
    QStringList porClave, porClaveNueva;
    for (const QString &k : info.primaryKey) {
        porClave << QStringLiteral("%1 = :OLD_%1").arg(k);
        porClaveNueva << QStringLiteral("%1 = :%1").arg(k);
    }
    const QString donde = porClave.join(QStringLiteral(" AND "));
    conjunto.SetInsertSQL(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(info.name, columnas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    conjunto.SetModifySQL(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                              .arg(info.name, asignaciones.join(QStringLiteral(", ")), donde));
    conjunto.SetDeleteSQL(QStringLiteral("DELETE FROM %1 WHERE %2").arg(info.name, donde));
    // Two workstations saving one row: each writes only what it changed, and a column the other
    // changed since it was read is refused, not overwritten.
    conjunto.SetUpdateMode(db::UpdateMode::WhereChanged);
    // Read again after each write: what triggers set comes back into the row.
    conjunto.SetRefreshSQL(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                               .arg(columnas.join(QStringLiteral(", ")), info.name,
                                    porClaveNueva.join(QStringLiteral(" AND "))));
}
