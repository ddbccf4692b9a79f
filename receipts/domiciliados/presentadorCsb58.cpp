#include "receipts/domiciliados/presentadorCsb58.h"

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "core/base/textos.h"
#include "db/dataset.h"
#include "db/field.h"

namespace {

QString Texto(db::Dataset &q, const char *campo)
{
    return q.FieldByName(QString::fromLatin1(campo)).AsString().trimmed();
}

} // namespace

TEmpresaCsb58 LeeEmpresaCsb58()
{
    db::Dataset sinPresentador(dm->datos, dm->transacion);
    sinPresentador.SetSQL(QStringLiteral("SELECT CODIGO, NOMBRE, CIF FROM EMPRESA WHERE PRESENTADOR_NIF IS NULL"));
    sinPresentador.Open();
    if (!sinPresentador.Eof()) {
        PuntoSalvado punto("PRESENTADOR_CSB58");
        db::Dataset graba(dm->datos, dm->transacion);
        graba.SetSQL(QStringLiteral("UPDATE EMPRESA SET PRESENTADOR_NOMBRE = :NOMBRE, PRESENTADOR_NIF = :NIF "
                                    "WHERE CODIGO = :CODIGO"));
        graba.ParamByName(QStringLiteral("NOMBRE")) =
            sinPresentador.FieldByName(QStringLiteral("NOMBRE")).AsString().left(40).trimmed();
        graba.ParamByName(QStringLiteral("NIF")) = sinPresentador.FieldByName(QStringLiteral("CIF")).AsString().left(9).trimmed();
        graba.ParamByName(QStringLiteral("CODIGO")) = sinPresentador.FieldByName(QStringLiteral("CODIGO")).AsInteger();
        graba.ExecSQL();
        punto.Confirma();
    }
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT PRESENTADOR_NIF, PRESENTADOR_SUFIJO, PRESENTADOR_NOMBRE, PRESENTADOR_BANCO, "
                            "PRESENTADOR_SUCURSAL, CODIGOINE, NOMBRE, BANCO, SUCURSAL, DC, CUENTA, MUNICIPIO, "
                            "CODPOSTAL FROM EMPRESA"));
    q.Open();
    TEmpresaCsb58 e;
    e.presentador = {Texto(q, "PRESENTADOR_NIF"),     Texto(q, "PRESENTADOR_SUFIJO"), Texto(q, "PRESENTADOR_NOMBRE"),
                     Texto(q, "PRESENTADOR_BANCO"),   Texto(q, "PRESENTADOR_SUCURSAL"), Texto(q, "CODIGOINE")};
    e.nombre = Texto(q, "NOMBRE");
    // Bank and branch are written as stored: read them untrimmed.
    e.banco = q.FieldByName(QStringLiteral("BANCO")).AsString();
    e.sucursal = q.FieldByName(QStringLiteral("SUCURSAL")).AsString();
    e.presentador.banco = q.FieldByName(QStringLiteral("PRESENTADOR_BANCO")).AsString();
    e.presentador.sucursal = q.FieldByName(QStringLiteral("PRESENTADOR_SUCURSAL")).AsString();
    e.dc = Texto(q, "DC");
    e.cuenta = Texto(q, "CUENTA");
    e.municipio = Texto(q, "MUNICIPIO");
    e.codpostal = Texto(q, "CODPOSTAL");
    return e;
}

std::optional<TRechazo> CompruebaPresentadorCsb58(const TPresentadorCsb58 &p)
{
    const struct { const QString &valor; const char *campo, *texto; } campos[] = {
        {p.nif, "PRESENTADOR_NIF", "Debe indicar el CIF del presentador"},
        {p.nombre, "PRESENTADOR_NOMBRE", "Debe indicar el NOMBRE del presentador"},
        {p.banco, "PRESENTADOR_BANCO", "Debe indicar el BANCO receptor del fichero"},
        {p.sucursal, "PRESENTADOR_SUCURSAL", "Debe indicar la SUCURSAL receptora del presentador"},
        {p.sufijo, "PRESENTADOR_SUFIJO", "Debe indicar el SUFIJO del presentador"},
        {p.codigoine, "CODIGOINE", "Debe indicar el código ine de su población"}};
    for (const auto &c : campos)
        if (c.valor.trimmed().isEmpty())
            return TRechazo{QString::fromLatin1(c.campo), QString::fromUtf8(c.texto)};
    return std::nullopt;
}

TPresentadorCsb58 GrabaPresentadorCsb58(const TPresentadorCsb58 &presentador)
{
    TPresentadorCsb58 p = presentador;
    p.nif = p.nif.trimmed();
    p.nombre = p.nombre.trimmed();
    p.banco = RellenaIzquierda(p.banco, 4, QLatin1Char('0'));
    p.sucursal = RellenaIzquierda(p.sucursal, 4, QLatin1Char('0'));
    p.sufijo = RellenaIzquierda(p.sufijo, 3, QLatin1Char('0'));
    p.codigoine = p.codigoine.trimmed();
    PuntoSalvado punto("PRESENTADOR_CSB58");
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("UPDATE EMPRESA SET PRESENTADOR_NIF = :NIF, PRESENTADOR_NOMBRE = :NOMBRE, "
                            "PRESENTADOR_BANCO = :BANCO, PRESENTADOR_SUCURSAL = :SUCURSAL, "
                            "PRESENTADOR_SUFIJO = :SUFIJO, CODIGOINE = :INE"));
    q.ParamByName(QStringLiteral("NIF")) = p.nif;
    q.ParamByName(QStringLiteral("NOMBRE")) = p.nombre;
    q.ParamByName(QStringLiteral("BANCO")) = p.banco;
    q.ParamByName(QStringLiteral("SUCURSAL")) = p.sucursal;
    q.ParamByName(QStringLiteral("SUFIJO")) = p.sufijo;
    q.ParamByName(QStringLiteral("INE")) = p.codigoine;
    q.ExecSQL();
    punto.ConfirmaYGraba();
    return p;
}
