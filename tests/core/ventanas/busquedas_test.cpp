#include <gtest/gtest.h>

#include "core/base/moduloDatos.h"
#include "core/ventanas/busquedas.h"
#include "support/entorno_prueba.h"

namespace {

TEST(Busquedas, SeparaEnElOrderDeLaPropiaSentencia)
{
    const struct { const char *sql, *cadenaSql, *cadenaOrden; } casos[] = {
        {"select * from T order by A", "select * from T ", "order by A"},
        {"select * from T ORDER BY A", "select * from T ", "ORDER BY A"},
        {"select * from T", "select * from T", ""},
        // A sub-select's ORDER, a column named like it and a quoted text are not the statement's.
        {"select (select first 1 X from U order by X) as X, CODORDEN from T where N = 'ORDER' order by 1",
         "select (select first 1 X from U order by X) as X, CODORDEN from T where N = 'ORDER' ", "order by 1"},
    };
    for (const auto &c : casos) {
        const PartesSql p = SeparaOrden(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.CadenaSql, QString::fromUtf8(c.cadenaSql)) << c.sql;
        EXPECT_EQ(p.CadenaOrden, QString::fromUtf8(c.cadenaOrden)) << c.sql;
    }
}

TEST(Busquedas, CondicionConElTextoComoParametro)
{
    const QString conWhere = QStringLiteral("select * from T where A = 1 ");
    const QString conSubWhere = QStringLiteral("select T.*, (select count(*) from U where U.K = T.K) as N from T ");
    const struct {
        QString sql; const char *columna; int tamano; const char *texto; ModoBusqueda modo;
        QString esperado; QVariant patron;
    } casos[] = {
        {"select * from T order by A", "NOMBRE", 30, "ana", ModoBusqueda::Lista,
         "select * from T  WHERE NOMBRE like CAST(:TEXTO_BUSCADO AS VARCHAR(5)) order by A", "%ANA%"},
        {"select * from T", "CODIGO", 0, " 12 ", ModoBusqueda::Lista,
         "select * from T WHERE CODIGO like CAST(:TEXTO_BUSCADO AS VARCHAR(3))", "12%"},
        {conWhere + "order by A", "NOMBRE", 30, "x", ModoBusqueda::Lista,
         "select * from T where A = 1  AND NOMBRE like CAST(:TEXTO_BUSCADO AS VARCHAR(3)) order by A", "%X%"},
        // A WHERE inside a sub-select does not make the statement's own clause an AND.
        {conSubWhere, "T.NOMBRE", 30, "x", ModoBusqueda::Lista,
         conSubWhere + " WHERE T.NOMBRE like CAST(:TEXTO_BUSCADO AS VARCHAR(3))", "%X%"},
        // Quotes stay in the value: the statement never holds what was typed.
        {"select * from T", "NOMBRE", 30, "o'; drop table T --", ModoBusqueda::Lista,
         "select * from T WHERE NOMBRE like CAST(:TEXTO_BUSCADO AS VARCHAR(21))", "%O'; DROP TABLE T --%"},
        // Lists upper-case only a-z; the dialogs upper-case every letter.
        {"select * from T", "NOMBRE", 30, "peñíscola", ModoBusqueda::Lista,
         "select * from T WHERE NOMBRE like CAST(:TEXTO_BUSCADO AS VARCHAR(11))", "%PEñíSCOLA%"},
        {"select * from T", "NOMBRE", 30, "peñíscola", ModoBusqueda::Dialogo,
         "select * from T WHERE NOMBRE like CAST(:TEXTO_BUSCADO AS VARCHAR(11))", "%PEÑÍSCOLA%"},
        // Empty text: no condition, except for a text column of a dialog.
        {"select * from T order by A", "NOMBRE", 30, "  ", ModoBusqueda::Lista, "select * from T  order by A", QVariant()},
        {"select * from T order by A", "CODIGO", 0, "", ModoBusqueda::Dialogo, "select * from T  order by A", QVariant()},
        {"select * from T", "NOMBRE", 30, "", ModoBusqueda::Dialogo,
         "select * from T WHERE NOMBRE like CAST(:TEXTO_BUSCADO AS VARCHAR(2))", "%%"},
    };
    for (const auto &c : casos) {
        const ConsultaBusqueda r = ConstruyeBusqueda(SeparaOrden(c.sql), QString::fromUtf8(c.columna), c.tamano,
                                                     QString::fromUtf8(c.texto), c.modo);
        EXPECT_EQ(r.sql, c.esperado) << c.texto;
        EXPECT_EQ(r.patron, c.patron) << c.texto;
    }
}

class BusquedasEnBase : public ::testing::Test
{
protected:
    QStringList Codigos(const QString &sql, const QString &campo, const QString &texto, ModoBusqueda modo)
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(sql);
        q.Open();
        LocalizaEn(q, SeparaOrden(sql), campo, texto, modo);
        QStringList codigos;
        for (q.First(); !q.Eof(); q.Next())
            codigos << q.FieldByName(QStringLiteral("CODIGO")).AsString();
        return codigos;
    }
    EntornoPrueba entorno;
};

TEST_F(BusquedasEnBase, EnterosPorPrincipioTextosPorContenidoYComoEstanGuardados)
{
    const QString fincas = QStringLiteral("select CODIGO, NOMBRE_FINCA from ALQ_FINCAS order by CODIGO");
    const QString propietarios = QStringLiteral("select CODIGO, APEYNOM, CODIGOPROPIETARIO from ALQ_PROPIETARIOS "
                                                "where CODIGO in (select CODPROPIETARIO from ALQ_FINCAS where ACTIVA = 'S') "
                                                "order by CODIGO");
    const struct { QString sql; const char *campo; const char *texto; ModoBusqueda modo; QStringList esperado; } casos[] = {
        {fincas, "CODIGO", "12", ModoBusqueda::Lista, {"12", "120", "1234"}},        // not 212
        {fincas, "NOMBRE_FINCA", "mayor", ModoBusqueda::Lista, {"12"}},
        {fincas, "NOMBRE_FINCA", "plaza", ModoBusqueda::Lista, {}},                  // stored "Plaza": no match
        {fincas, "NOMBRE_FINCA", "", ModoBusqueda::Lista, {"7", "12", "120", "212", "1234"}},
        {propietarios, "APEYNOM", "o'brien", ModoBusqueda::Lista, {"2"}},             // the quote is data
        {propietarios, "CODIGOPROPIETARIO", "p001", ModoBusqueda::Dialogo, {"1"}},    // as long as the column
        {propietarios, "APEYNOM", "garcía", ModoBusqueda::Dialogo, {"1"}},            // accents upper-cased
        {propietarios, "APEYNOM", "garcía", ModoBusqueda::Lista, {}},                 // "GARCíA" is not stored
    };
    for (const auto &c : casos)
        EXPECT_EQ(Codigos(c.sql, QString::fromUtf8(c.campo), QString::fromUtf8(c.texto), c.modo), c.esperado)
            << c.campo << " " << c.texto;
    // The table is still there after the text that looked like a statement.
    EXPECT_EQ(Codigos(fincas, QStringLiteral("NOMBRE_FINCA"), QStringLiteral("x'; drop table ALQ_FINCAS --"),
                      ModoBusqueda::Lista),
              QStringList());
    EXPECT_EQ(entorno.Entero(QStringLiteral("select count(*) from ALQ_FINCAS")), 5);
}

} // namespace
