#include "core/ventanas/bancos.h"

#include "core/arranque/moduloDatos.h"
#include "core/comun/cuentas.h"
#include "core/comun/textos.h"

QString CompletaCodigoBanco(const QString &codigo)
{
    const QString c = Recorta(codigo);
    // Two historic codes of three digits that bank files write as they are.
    if (c.isEmpty() || c == u"300" || c == u"102")
        return c;
    return RellenaIzquierda(c, 4, u'0');
}

QString CompletaCodigoSucursal(const QString &codigo)
{
    const QString c = Recorta(codigo);
    return c.isEmpty() ? c : RellenaIzquierda(c, 4, u'0');
}

QString CompletaSufijo(const QString &sufijo)
{
    return RellenaIzquierda(sufijo, 3, u'0');
}

std::optional<TRechazo> CompruebaBanco(const TDatosBanco &datos, const TExisteBanco &existe)
{
    const QString codigo = Recorta(datos.codigo);
    const QString swift = Recorta(datos.swift);
    if (codigo.isEmpty())
        return TRechazo{TRechazo::Codigo, QStringLiteral("Debe indicar el código del banco")};
    if (Recorta(datos.nombre).isEmpty())
        return TRechazo{TRechazo::Nombre, QStringLiteral("Debe indicar el nombre del banco")};
    if (swift.isEmpty())
        return TRechazo{TRechazo::Swift, QStringLiteral("Debe indicar el código BIC-SWIFT del banco")};
    if (swift.size() <= 7)
        return TRechazo{TRechazo::Swift, QStringLiteral("La longitud del BIC-SWIFT debe ser mayor de 8 caracteres")};
    // The SEPA files refuse a BIC that is not of the ISO form: better refused here, where it is typed.
    if (!BicValido(swift))
        return TRechazo{TRechazo::Swift,
                        QStringLiteral("El código BIC-SWIFT no es válido: debe tener 8 u 11 caracteres, "
                                       "4 letras del banco, 2 del país, 2 de la localidad y, si la tiene, "
                                       "3 de la oficina")};
    if (datos.alta && existe && existe(codigo))
        return TRechazo{TRechazo::Codigo, QStringLiteral("El código del banco ya existe")};
    return std::nullopt;
}

std::optional<TRechazo> CompruebaSucursal(const TDatosSucursal &datos, const TExisteSucursal &existe)
{
    const QString codigo = Recorta(datos.codigo);
    if (codigo.isEmpty())
        return TRechazo{TRechazo::Codigo, QStringLiteral("Debe indicar el código de la sucursal")};
    if (Recorta(datos.descripcion).isEmpty())
        return TRechazo{TRechazo::Nombre, QStringLiteral("Debe indicar el nombre de la sucursal")};
    if (datos.alta && existe && existe(Recorta(datos.banco), codigo))
        return TRechazo{TRechazo::Codigo, QStringLiteral("El código de la sucursal ya existe")};
    return std::nullopt;
}

bool ExisteBanco(const QString &codigo)
{
    db::Dataset consulta(dm->datos, dm->transacion);
    consulta.SetSQL(QStringLiteral("SELECT *  FROM COMUN_BANCOS WHERE CODBANCO =:CODBANCO"));
    consulta.ParamByName(QStringLiteral("CODBANCO")) = codigo;
    consulta.Open();
    return !consulta.IsEmpty();
}

bool ExisteSucursal(const QString &banco, const QString &codigo)
{
    db::Dataset consulta(dm->datos, dm->transacion);
    consulta.SetSQL(
        QStringLiteral("SELECT * FROM COMUN_SUCURSALES WHERE CODBANCO =:CODBANCO AND CODSUCUR =:CODSUCUR"));
    consulta.ParamByName(QStringLiteral("CODBANCO")) = banco;
    consulta.ParamByName(QStringLiteral("CODSUCUR")) = codigo;
    consulta.Open();
    return !consulta.IsEmpty();
}

void PreparaListasBancos(db::Dataset &bancos, db::Dataset &sucursales)
{
    bancos.SetSQL(QString::fromUtf8(SqlBancos));
    bancos.SetInsertSQL(QStringLiteral("INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO, SUFIJO, SWIFT) "
                                       "VALUES (:CODBANCO, :DESBANCO, :SUFIJO, :SWIFT)"));
    bancos.SetModifySQL(QStringLiteral("UPDATE COMUN_BANCOS SET CODBANCO = :CODBANCO, DESBANCO = :DESBANCO, "
                                       "SUFIJO = :SUFIJO, SWIFT = :SWIFT WHERE CODBANCO = :OLD_CODBANCO"));
    bancos.SetCachedUpdates(true);
    sucursales.SetSQL(QString::fromUtf8(SqlSucursales));
    sucursales.SetInsertSQL(QStringLiteral("INSERT INTO COMUN_SUCURSALES (CODBANCO, CODSUCUR, DESSUCUR, CODPOSTAL) "
                                           "VALUES (:CODBANCO, :CODSUCUR, :DESSUCUR, :CODPOSTAL)"));
    sucursales.SetModifySQL(QStringLiteral("UPDATE COMUN_SUCURSALES SET CODSUCUR = :CODSUCUR, DESSUCUR = :DESSUCUR, "
                                           "CODPOSTAL = :CODPOSTAL "
                                           "WHERE CODBANCO = :OLD_CODBANCO AND CODSUCUR = :OLD_CODSUCUR"));
    sucursales.SetCachedUpdates(true);
    sucursales.SetDataSource(&bancos);
}

void PosicionaPorPrefijo(db::Dataset &lista, const QString &campo, const QString &texto)
{
    // Only while browsing: moving would post a row being typed in a dialog.
    if (lista.State() == db::DatasetState::Browse && !lista.IsEmpty())
        lista.Locate(campo, texto, db::loPartialKey);
}

TBancoSucursal BancoSucursalActual(db::Dataset &bancos, db::Dataset &sucursales)
{
    TBancoSucursal actual;
    if (!bancos.Active() || bancos.IsEmpty())
        return actual;
    actual.banco = Recorta(bancos.FieldByName(QStringLiteral("CODBANCO")).AsString());
    actual.sufijo = CompletaSufijo(bancos.FieldByName(QStringLiteral("SUFIJO")).AsString());
    if (sucursales.Active() && !sucursales.IsEmpty())
        actual.sucursal = Recorta(sucursales.FieldByName(QStringLiteral("CODSUCUR")).AsString());
    return actual;
}
