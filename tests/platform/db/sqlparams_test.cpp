#include <gtest/gtest.h>

#include "db/src/sqlparams.h"

using db::detail::ParseNamedParams;

TEST(ParseNamedParams, SustituyeSoloFueraDeTextosYComentarios)
{
    const struct { const char *sql; const char *esperado; QStringList nombres; } casos[] = {
        {"select * from t where a = :a and b=:B_2", "select * from t where a = ? and b=?", {"A", "B_2"}},
        {"update t set x = :x where x = :old_x or y = :x", "update t set x = ? where x = ? or y = ?", {"X", "OLD_X", "X"}},
        {"select ':no' from t where a = :si", "select ':no' from t where a = ?", {"SI"}},
        {"select 'it''s :no' from t where a=:si", "select 'it''s :no' from t where a=?", {"SI"}},
        {"select \"A:B\" from t -- :no\nwhere a = :si", "select \"A:B\" from t -- :no\nwhere a = ?", {"SI"}},
        {"select /* :no */ a from t where b = :si /* :tampoco", "select /* :no */ a from t where b = ? /* :tampoco", {"SI"}},
        {"select a from t where b = ' : '", "select a from t where b = ' : '", {}},
        {"execute procedure p :uno, :dos", "execute procedure p ?, ?", {"UNO", "DOS"}},
    };
    for (const auto &c : casos) {
        const auto r = ParseNamedParams(QString::fromUtf8(c.sql));
        EXPECT_EQ(r.sql, QString::fromUtf8(c.esperado)) << c.sql;
        EXPECT_EQ(r.names, c.nombres) << c.sql;
    }
}
