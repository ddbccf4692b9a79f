/*
 * Checks how SQL text is cut up, and how a parameter keeps the type of what it is given. The
 * parser turns named parameters into question marks and lists their names. The scanner gives the
 * kind and parenthesis depth of each token. Both are driven by tables of texts, where quotes,
 * comments and unclosed endings are the cases that matter.
 */
#include <gtest/gtest.h>

#include "db/field.h"
#include "db/sqlscan.h"
#include "db/src/sqlparams.h"

using db::detail::ParseNamedParams;

TEST(ParseNamedParams, SustituyeSoloFueraDeTextosYComentarios)
{
    // Question marks are bound by position, so a name used twice must be listed twice: x, old_x
    // and x give X, OLD_X, X. Names come back in upper case, ñ included. A colon inside a text, a
    // quoted name or a comment is left alone, and so is one followed by a digit.
    const struct { const char *sql; const char *esperado; QStringList nombres; } casos[] = {
        {"select * from t where a = :a and b=:B_2", "select * from t where a = ? and b=?", {"A", "B_2"}},
        {"update t set x = :x where x = :old_x or y = :x", "update t set x = ? where x = ? or y = ?", {"X", "OLD_X", "X"}},
        {"select ':no' from t where a = :si", "select ':no' from t where a = ?", {"SI"}},
        {"select 'it''s :no' from t where a=:si", "select 'it''s :no' from t where a=?", {"SI"}},
        {"select \"A:B\" from t -- :no\nwhere a = :si", "select \"A:B\" from t -- :no\nwhere a = ?", {"SI"}},
        {"select /* :no */ a from t where b = :si /* :tampoco", "select /* :no */ a from t where b = ? /* :tampoco", {"SI"}},
        {"select a from t where b = ' : '", "select a from t where b = ' : '", {}},
        {"execute procedure p :uno, :dos", "execute procedure p ?, ?", {"UNO", "DOS"}},
        {"select q'{it's :no}' from t where a = :si", "select q'{it's :no}' from t where a = ?", {"SI"}},
        {"select Q'!a:b!' , :si from t", "select Q'!a:b!' , ? from t", {"SI"}},
        {"select a from t where b=(:dentro)", "select a from t where b=(?)", {"DENTRO"}},
        {"select a from t where b = :ñu", "select a from t where b = ?", {"ÑU"}},
        {"select a, :9 from t", "select a, :9 from t", {}},
    };
    for (const auto &c : casos) {
        const auto r = ParseNamedParams(QString::fromUtf8(c.sql));
        // The literals are UTF-8 bytes and have to be decoded as such, or ñ would be read as two
        // characters.
        EXPECT_EQ(r.sql, QString::fromUtf8(c.esperado)) << c.sql;
        EXPECT_EQ(r.names, c.nombres) << c.sql;
    }
}

TEST(ScanSql, TextosComentariosYProfundidad)
{
    using K = db::SqlTokenKind;
    // Each pair is a token's kind and its depth, and blanks give no token. A parenthesis has the
    // depth outside it: in f(a, (b)) c the first one is at 0, a at 1, the inner pair at 1, b at 2,
    // the last one at 0 and c at 0 again.
    const struct { const char *sql; std::vector<std::pair<K, int>> fichas; const char *porque; } casos[] = {
        {"a 'x''y' b", {{K::Word, 0}, {K::String, 0}, {K::Word, 0}}, "doubled quote inside a text"},
        {"q'(a)b)' c", {{K::String, 0}, {K::Word, 0}}, "q'( ... )' ends at )' only"},
        {"q'[x]' q'<y>' q'{z}' q'!w!'", {{K::String, 0}, {K::String, 0}, {K::String, 0}, {K::String, 0}},
         "every delimiter pair and a repeated character"},
        {"q 'x'", {{K::Word, 0}, {K::String, 0}}, "a blank after q: a word and a plain text"},
        {"seq'x'", {{K::Word, 0}, {K::String, 0}}, "q inside a word is no prefix"},
        {"\"A\"\"B\" c", {{K::QuotedName, 0}, {K::Word, 0}}, "doubled quote inside a quoted name"},
        {"f(a, (b)) c", {{K::Word, 0}, {K::Symbol, 0}, {K::Word, 1}, {K::Symbol, 1}, {K::Symbol, 1},
                         {K::Word, 2}, {K::Symbol, 1}, {K::Symbol, 0}, {K::Word, 0}}, "depth of each token"},
        {"a) b", {{K::Word, 0}, {K::Symbol, 0}, {K::Word, 0}}, "a stray closing parenthesis keeps depth 0"},
        {"a -- b\nc", {{K::Word, 0}, {K::LineComment, 0}, {K::Word, 0}}, "line comment up to the break"},
        {"a /* b */ c", {{K::Word, 0}, {K::BlockComment, 0}, {K::Word, 0}}, "block comment"},
        {"a 'unclosed b", {{K::Word, 0}, {K::String, 0}}, "an unclosed text runs to the end"},
        {"x=:p", {{K::Word, 0}, {K::Symbol, 0}, {K::Parameter, 0}}, "parameter"},
    };
    for (const auto &c : casos) {
        const QString sql = QString::fromUtf8(c.sql);
        std::vector<std::pair<K, int>> vistas;
        for (const db::SqlToken &t : db::ScanSql(sql))
            vistas.emplace_back(t.kind, t.depth);
        // Comparing the whole list also catches a token too many or too few, not just a wrong
        // kind.
        EXPECT_EQ(vistas, c.fichas) << c.porque << ": " << c.sql;
    }
}

TEST(Param, LosNumerosConservanSuTipo)
{
    // One parameter is used throughout, so each assignment must replace the type as well as the
    // value.
    db::Param p(QStringLiteral("X"));
    p = 0;    // a null pointer constant: must not become an empty text
    EXPECT_EQ(p.Value().typeId(), QMetaType::Int);
    EXPECT_EQ(p.AsInteger(), 0);
    p = 2.5;
    EXPECT_EQ(p.Value().typeId(), QMetaType::Double);
    p = true;
    EXPECT_EQ(p.Value().typeId(), QMetaType::Bool);
    // In C++ a pointer to characters converts to bool in preference to a class such as QString, so
    // this also shows that a literal is not stored as true.
    p = "texto";
    EXPECT_EQ(p.AsString(), QStringLiteral("texto"));
}
