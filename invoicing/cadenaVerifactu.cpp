#include "invoicing/cadenaVerifactu.h"

#include "core/arranque/moduloDatos.h"
#include "db/dataset.h"

QString TextoCampo(db::Dataset &q, const char *campo) { return q.FieldByName(QString::fromLatin1(campo)).AsString().trimmed(); }

TRegistroAnterior LeeRegistroAnterior(std::optional<int> codpropietario)
{
    db::Dataset q(dm->datos, dm->transacion);
    const QString campos = QStringLiteral("SELECT HUELLA, EMISORCIF, FECHAEXPEDICION, NUMEROFACTURA FROM ");
    if (codpropietario) {
        q.SetSQL(campos + QStringLiteral("DAME_HUELLA_ANTERIOR(:propietario)"));
        q.ParamByName(QStringLiteral("propietario")) = *codpropietario;
    } else {
        q.SetSQL(campos + QStringLiteral("DAME_HUELLA_ANTERIORHONORARIOS"));
    }
    q.Open();
    return {TextoCampo(q, "HUELLA"), TextoCampo(q, "EMISORCIF"), TextoCampo(q, "FECHAEXPEDICION"),
            TextoCampo(q, "NUMEROFACTURA")};
}

QString MovimientoRegistro(bool anulacion, int registrosPrevios, const QString &estado)
{
    if (anulacion)
        return QStringLiteral("anulacion");
    if (registrosPrevios > 0 || estado.trimmed() == QStringLiteral("duplicado"))
        return QStringLiteral("subsanacion");
    return QStringLiteral("alta");
}
