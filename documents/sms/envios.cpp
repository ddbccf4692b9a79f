#include "documents/sms/envios.h"

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "core/ventanas/edicion.h"
#include "db/dataset.h"
#include "db/statements.h"

QString SqlFiltroSms(TFiltroSms filtro)
{
    QString sql = QStringLiteral("SELECT * FROM ALQ_INQUILINOS C WHERE CODFINCA =:CODFINCA");
    switch (filtro) {
    case TFiltroSms::Todos: break;
    case TFiltroSms::Domiciliados: sql += QStringLiteral(" AND C.BANCO <> ''"); break;
    case TFiltroSms::Deudas:
        sql += QStringLiteral(" AND C.CODIGO IN (SELECT V.CODINQUILINO FROM ALQ_VOLUNTA V WHERE V.CODINQUILINO = C.CODIGO"
                              " AND REDONDEA_UNIDADES(V.EUROIMPORTE * 100) > REDONDEA_UNIDADES(COALESCE(V.AEUROIMPORTE, 0) * 100))");
        break;
    case TFiltroSms::Devueltos:
        sql += QStringLiteral(" AND C.CODIGO IN (SELECT V.CODINQUILINO FROM ALQ_VOLUNTA V WHERE V.CODINQUILINO = C.CODIGO"
                              " AND V.DEVUELTO = 'S')");
        break;
    }
    return sql + QStringLiteral(" ORDER BY C.APEYNOM");
}

void AbreInquilinosSms(db::Dataset &lista, int codfinca, TFiltroSms filtro) { AbreInquilinosFinca(lista, codfinca, SqlFiltroSms(filtro)); }

void MarcaInquilinosSms(db::Dataset &lista, int codfinca, TFiltroSms filtro) { MarcaInquilinosFinca(lista, codfinca, SqlFiltroSms(filtro)); }

void AbreInquilinosFinca(db::Dataset &lista, int codfinca, const QString &sql)
{
    lista.Close();
    lista.SetSQL(sql);
    lista.SetModifySQL(QStringLiteral("UPDATE ALQ_INQUILINOS SET MARCA = :MARCA WHERE CODIGO = :OLD_CODIGO"));
    lista.SetCachedUpdates(true);
    lista.ParamByName(QStringLiteral("CODFINCA")) = codfinca;
    lista.Open();
}

void MarcaInquilinosFinca(db::Dataset &lista, int codfinca, const QString &sql)
{
    {
        PuntoSalvado punto("DESMARCA_INQUILINOS");
        punto.Writes(QStringLiteral("ALQ_INQUILINOS"));
        db::ExecSql(dm->datos, dm->transacion, QStringLiteral("UPDATE ALQ_INQUILINOS SET MARCA = 'N' WHERE CODFINCA = :CODFINCA"),
                    {{QStringLiteral("CODFINCA"), codfinca}});
        punto.ConfirmaYGraba();
    }
    AbreInquilinosFinca(lista, codfinca, sql);
    lista.DisableControls();
    for (lista.First(); !lista.Eof(); lista.Next()) {
        lista.Edit();
        lista.FieldByName(QStringLiteral("MARCA")) = QStringLiteral("S");
        lista.Post();
    }
    lista.First();
    lista.EnableControls();
    AplicaCambios(lista, TConfirmacion::Confirmar);
}
