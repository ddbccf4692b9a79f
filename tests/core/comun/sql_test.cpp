// Where the list windows' search condition goes in their SQL text.
#include <gtest/gtest.h>

#include "core/comun/sql.h"

namespace {

TEST(InsertaCondicionSQL, AntesDelOrderDeLaSentencia)
{
    const struct { const char *sql; const char *esperado; const char *porque; } casos[] = {
        {"SELECT * FROM T WHERE A=1 ORDER BY B",
         "SELECT * FROM T WHERE A=1  AND C=2 ORDER BY B", "upper case"},
        {"select * from t where a=1 order by b",
         "select * from t where a=1  AND C=2 order by b", "lower case: found, kept as written"},
        {"select * from t Order By b", "select * from t  AND C=2 Order By b", "mixed case"},
        {"SELECT * FROM T WHERE A=1", "SELECT * FROM T WHERE A=1 AND C=2", "no ORDER: at the end"},
        {"SELECT * FROM T WHERE X IN (SELECT Y FROM U ORDER BY Y) ORDER BY Z",
         "SELECT * FROM T WHERE X IN (SELECT Y FROM U ORDER BY Y)  AND C=2 ORDER BY Z", "sub-select's ORDER"},
        {"SELECT * FROM T WHERE N = 'ORDER BY' ORDER BY Z",
         "SELECT * FROM T WHERE N = 'ORDER BY'  AND C=2 ORDER BY Z", "quoted text"},
        {"SELECT * FROM T WHERE N = 'it''s ORDER' ORDER BY Z",
         "SELECT * FROM T WHERE N = 'it''s ORDER'  AND C=2 ORDER BY Z", "doubled quote"},
        {"SELECT \"ORDER\" FROM T WHERE 1=1", "SELECT \"ORDER\" FROM T WHERE 1=1 AND C=2", "quoted name"},
        {"SELECT * FROM T /* ORDER BY X */ WHERE 1=1",
         "SELECT * FROM T /* ORDER BY X */ WHERE 1=1 AND C=2", "block comment"},
        {"SELECT * FROM T -- ORDER BY X\nWHERE 1=1 ORDER BY Y",
         "SELECT * FROM T -- ORDER BY X\nWHERE 1=1  AND C=2 ORDER BY Y", "line comment"},
        {"SELECT * FROM T WHERE 1=1 -- by code", "SELECT * FROM T WHERE 1=1 -- by code\nAND C=2",
         "ends in a line comment: a blank would comment the condition out"},
        {"SELECT BORDER, ORDERS FROM T WHERE 1=1", "SELECT BORDER, ORDERS FROM T WHERE 1=1 AND C=2",
         "whole words only"},
        {"SELECT * FROM T\nORDER\tBY B", "SELECT * FROM T\n AND C=2 ORDER\tBY B", "line breaks around"},
        {"SELECT * FROM T WHERE A = :ORDER", "SELECT * FROM T WHERE A = :ORDER AND C=2", "a parameter named order"},
        {"SELECT * FROM T WHERE N = q'{ORDER BY}' ORDER BY Z",
         "SELECT * FROM T WHERE N = q'{ORDER BY}'  AND C=2 ORDER BY Z", "q'{...}' text"},
        {"SELECT * FROM T WHERE N = Q'!it's ORDER!' ORDER BY Z",
         "SELECT * FROM T WHERE N = Q'!it's ORDER!'  AND C=2 ORDER BY Z", "q'!...!' text holding a quote"},
        {"SELECT * FROM T WHERE N = 'x' -- 'it''s\nORDER BY Z",
         "SELECT * FROM T WHERE N = 'x' -- 'it''s\n AND C=2 ORDER BY Z", "a quote inside a line comment"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(InsertaCondicionSQL(QString::fromUtf8(c.sql), QStringLiteral("AND C=2")),
                  QString::fromUtf8(c.esperado)) << c.porque;
}

TEST(TieneWhere, SoloElDeLaSentencia)
{
    const struct { const char *sql; bool tiene; const char *porque; } casos[] = {
        {"SELECT * FROM T WHERE A=1", true, "upper case"},
        {"select * from t where a=1", true, "lower case"},
        {"select * from t\nWhere a=1", true, "mixed case after a line break"},
        {"SELECT * FROM T", false, "none"},
        {"SELECT * FROM T ORDER BY B", false, "none, with ORDER"},
        {"SELECT * FROM T JOIN (SELECT * FROM U WHERE X=1) V ON V.X=T.X", false, "only in a sub-select"},
        {"SELECT (SELECT MAX(X) FROM U WHERE U.Y=T.Y) FROM T WHERE A=1", true, "sub-select and its own"},
        {"SELECT * FROM T WHERE_X", false, "part of a name"},
        {"SELECT NOWHERE FROM T", false, "part of a name"},
        {"SELECT 'WHERE' FROM T", false, "quoted text"},
        {"SELECT * FROM T -- WHERE A=1", false, "line comment"},
        {"SELECT * FROM T /* WHERE */", false, "block comment"},
        {"SELECT * FROM T /* x */ WHERE A=1", true, "after a comment"},
        {"SELECT 'unclosed FROM T WHERE A=1", false, "unclosed quote: all text"},
        {"SELECT * FROM T JOIN U ON U.A = :WHERE", false, "a parameter named where"},
        {"SELECT q'<WHERE>' FROM T", false, "q'<...>' text"},
        {"SELECT q'(a ) WHERE b)' FROM T", false, "q'(...)' ends only at )'"},
        {"SELECT Q'#x#' FROM T WHERE A=1", true, "after a q'#...#' text"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TieneWhere(QString::fromUtf8(c.sql)), c.tiene) << c.porque << ": " << c.sql;
}

} // namespace
