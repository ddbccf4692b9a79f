#include "receipts/notas/notas.h"

#include "core/base/moduloDatos.h"
#include "db/dataset.h"

std::optional<TRechazo> CompruebaNota(const TDatosNota &datos, const std::function<bool(int)> &existe)
{
    if (datos.codigo.trimmed().isEmpty())
        return TRechazo{QStringLiteral("CODIGO"), QStringLiteral("Debe indicar el código de la nota")};
    if (datos.titulo.trimmed().isEmpty())
        return TRechazo{QStringLiteral("TITULO"), QStringLiteral("Debe indicar el título de la nota")};
    if (datos.nueva && existe(datos.codigo.trimmed().toInt()))
        return TRechazo{QStringLiteral("CODIGO"), QStringLiteral("El código ya existe")};
    return std::nullopt;
}

bool ExisteNota(int codigo)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT 1 FROM NOTAS WHERE CODIGO = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")) = codigo;
    q.Open();
    return !q.IsEmpty();
}

QString SqlListadoNotas(TFiltroNota filtro)
{
    QString sql = QStringLiteral("SELECT CODIGO, TITULO FROM NOTAS");
    if (filtro == TFiltroNota::Codigo)
        sql += QStringLiteral(" WHERE CAST(CODIGO AS VARCHAR(12)) LIKE :FILTRO");
    else if (filtro == TFiltroNota::Titulo)
        sql += QStringLiteral(" WHERE TITULO LIKE :FILTRO");
    return sql + QStringLiteral(" ORDER BY CODIGO");
}
