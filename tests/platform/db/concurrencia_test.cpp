// Two workstations saving one row (UpdateMode::WhereChanged): each writes only the fields it
// changed, and a field another workstation changed since it was read is refused, never overwritten.
#include <gtest/gtest.h>

#include <QDateTime>

#include "basedatos_temporal.h"

using namespace db;

namespace {

const QStringList kEsquemaFichas = {
    "create table FICHAS (CODIGO integer not null primary key, NOMBRE varchar(30), CLASE char(4), "
    "IMPORTE numeric(15,2), FECHA date, NOTAS blob sub_type 1, TEL varchar(15))",
    "insert into FICHAS values (1, 'Ana', 'AB', 10.25, '2026-03-01 10:30:00', 'nota', null)",
};

// The row as it was before each case.
const char *const kComoEstaba =
    "update FICHAS set NOMBRE = 'Ana', CLASE = 'AB', IMPORTE = 10.25, FECHA = '2026-03-01 10:30:00', NOTAS = 'nota', "
    "TEL = null where CODIGO = 1";

class Concurrencia : public ::testing::Test
{
protected:
    Concurrencia() : base(kEsquemaFichas), puesto(base.Ruta()), otro(base.Ruta()), fichas(puesto.transaccion) {}

    static void Prepara(Dataset &q, bool enCache = true)
    {
        q.SetSQL("select CODIGO, NOMBRE, CLASE, IMPORTE, FECHA, NOTAS, TEL from FICHAS order by CODIGO");
        q.SetInsertSQL("insert into FICHAS (CODIGO, NOMBRE) values (:CODIGO, :NOMBRE)");
        q.SetModifySQL("update FICHAS set CODIGO = :CODIGO, NOMBRE = :NOMBRE, CLASE = :CLASE, IMPORTE = :IMPORTE, "
                       "FECHA = :FECHA, NOTAS = :NOTAS, TEL = :TEL where CODIGO = :OLD_CODIGO");
        q.SetUpdateMode(UpdateMode::WhereChanged);
        q.SetCachedUpdates(enCache);
        q.Open();
    }
    // The other workstation's change, committed.
    void EnElOtro(const QString &sql)
    {
        Dataset q(otro.transaccion);
        q.SetSQL(sql);
        q.ExecSQL();
        otro.transaccion.CommitRetaining();
    }
    // A column of row `codigo` as this workstation reads it now.
    QString Leido(const QString &columna, int codigo = 1)
    {
        Dataset q(puesto.transaccion);
        q.SetSQL(QStringLiteral("select %1 from FICHAS where CODIGO = %2").arg(columna).arg(codigo));
        q.Open();
        return q.Fields(0).AsString().trimmed();
    }
    static void Pon(Dataset &q, const QString &columna, const QVariant &valor, int codigo = 1)
    {
        ASSERT_TRUE(q.Locate("CODIGO", codigo));
        q.Edit();
        q.FieldByName(columna) = valor;
        q.Post();
    }

    BaseDatosTemporal base;
    Puesto puesto;
    Puesto otro;
    Dataset fichas;
};

TEST_F(Concurrencia, CadaPuestoEscribeSoloLoQueCambioYNingunoPisaAlOtro)
{
    Prepara(fichas);
    Dataset suyas(otro.transaccion);
    Prepara(suyas);
    Pon(suyas, "NOMBRE", "Luis");
    suyas.ApplyUpdates();
    otro.transaccion.CommitRetaining();

    // Read before the other's save: the name it holds is the old one, and it stays unwritten.
    Pon(fichas, "TEL", "600");
    Pon(fichas, "IMPORTE", 11.5);
    fichas.ApplyUpdates();
    puesto.transaccion.CommitRetaining();
    EXPECT_EQ(Leido("NOMBRE || '/' || TEL"), "Luis/600");
    EXPECT_EQ(Leido("IMPORTE"), "11.5");

    // The other, in turn, changes the class: this one's phone stays.
    Pon(suyas, "CLASE", "CD");
    suyas.ApplyUpdates();
    otro.transaccion.CommitRetaining();
    EXPECT_EQ(Leido("NOMBRE || '/' || TEL || '/' || CLASE"), "Luis/600/CD");

    // A field set to the value it had is no change: nothing is written, so not even a row the other
    // workstation holds locked is touched.
    Dataset bloqueo(otro.transaccion);
    bloqueo.SetSQL("update FICHAS set NOMBRE = 'Luis' where CODIGO = 1");
    bloqueo.ExecSQL();
    Pon(fichas, "TEL", "600 ");
    EXPECT_NO_THROW(fichas.ApplyUpdates());
    EXPECT_FALSE(fichas.UpdatesPending());
    otro.transaccion.CommitRetaining();
}

TEST_F(Concurrencia, UnCampoQueOtroCambioDesdeQueSeLeyoNoSePisa)
{
    const QVariant fecha = QDateTime(QDate(2026, 5, 2), QTime(9, 15));
    const struct { const char *columna; const char *suyo; QVariant mio; bool rechazado; const char *porque; } casos[] = {
        {"NOMBRE", nullptr, "Eva", false, "nobody else changed it"},
        {"TEL", nullptr, "600", false, "read as NULL: the comparison takes NULL as a value"},
        {"CLASE", nullptr, "CD", false, "a CHAR read blank-padded still matches"},
        {"IMPORTE", nullptr, 11.5, false, "a dialect-1 NUMERIC is a double, read back exact"},
        {"FECHA", nullptr, fecha, false, "a dialect-1 DATE with its time"},
        {"NOTAS", nullptr, "otra nota", false, "a text blob"},
        {"NOMBRE", "'Luis'", "Eva", true, "changed elsewhere"},
        {"NOMBRE", "null", "Eva", true, "emptied elsewhere"},
        {"TEL", "'700'", "600", true, "NULL when read, given a value elsewhere"},
        {"CLASE", "'XY'", "CD", true, "a CHAR changed elsewhere"},
        {"IMPORTE", "12", 11.5, true, "an amount changed elsewhere"},
        {"FECHA", "'2026-04-01'", fecha, true, "a date changed elsewhere"},
        {"NOTAS", "'cambiada'", "otra nota", true, "a blob changed elsewhere"},
        {"NOMBRE", "'Eva'", "Eva", false, "the same change made elsewhere: nothing is overwritten"},
        {"TEL", "'700'", "700", false, "the same value given elsewhere"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.porque);
        EnElOtro(kComoEstaba);
        Prepara(fichas);
        if (c.suyo)
            EnElOtro(QStringLiteral("update FICHAS set %1 = %2 where CODIGO = 1").arg(c.columna, c.suyo));
        const QString suyo = Leido(c.columna);
        Pon(fichas, c.columna, c.mio);
        try {
            fichas.ApplyUpdates();
            puesto.transaccion.CommitRetaining();
            EXPECT_FALSE(c.rechazado) << "written over the other workstation's change";
            EXPECT_EQ(Leido(c.columna), VariantToString(c.mio).trimmed());
        } catch (const Error &e) {
            EXPECT_TRUE(c.rechazado) << e.what();
            EXPECT_TRUE(e.IsRecordChanged()) << e.what();
            EXPECT_EQ(Leido(c.columna), suyo) << "the other workstation's change stays";
            // What was typed stays pending, on its row.
            EXPECT_TRUE(fichas.UpdatesPending());
            EXPECT_EQ(fichas.RefusedRow(), fichas.GetBookmark());
            EXPECT_EQ(VariantToString(fichas.FieldByName(c.columna).Value()), VariantToString(c.mio));
            fichas.CancelUpdates();
        }
        fichas.Close();
    }

    // Written at once, the refusal leaves the edit open with what was typed.
    EnElOtro(kComoEstaba);
    Dataset directo(puesto.transaccion);
    Prepara(directo, false);
    EnElOtro("update FICHAS set NOMBRE = 'Luis' where CODIGO = 1");
    directo.Edit();
    directo.FieldByName("NOMBRE") = "Eva";
    try {
        directo.Post();
        ADD_FAILURE() << "written over the other workstation's change";
    } catch (const Error &e) {
        EXPECT_TRUE(e.IsRecordChanged()) << e.what();
    }
    EXPECT_EQ(directo.State(), DatasetState::Edit);
    EXPECT_EQ(directo.FieldByName("NOMBRE").AsString(), "Eva");
    EXPECT_EQ(Leido("NOMBRE"), "Luis");
    directo.Cancel();
}

TEST_F(Concurrencia, MuchasFilasCadaUnaConSuSentenciaYTodasONinguna)
{
    puesto.datos->ExecuteImmediate(puesto.transaccion,
                                   "execute block as declare i integer = 2; begin while (i <= 40) do begin "
                                   "insert into FICHAS (CODIGO, NOMBRE) values (:i, 'Fila ' || :i); i = i + 1; end end");
    puesto.transaccion.CommitRetaining();
    Prepara(fichas);
    fichas.FetchAll();
    // Enough rows for a block, changing different fields; the other workstation changed the phone and
    // the name of row 30 since they were read.
    EnElOtro("update FICHAS set TEL = '700', NOMBRE = 'Suya' where CODIGO = 30");
    for (int codigo = 2; codigo <= 40; ++codigo)
        Pon(fichas, codigo % 2 ? "TEL" : "NOMBRE", QStringLiteral("mía %1").arg(codigo), codigo);
    try {
        fichas.ApplyUpdates();
        ADD_FAILURE() << "written over row 30's change";
    } catch (const Error &e) {
        EXPECT_TRUE(e.IsRecordChanged()) << e.what();
    }
    ASSERT_TRUE(fichas.BookmarkValid(fichas.RefusedRow()));
    fichas.GotoBookmark(fichas.RefusedRow());
    EXPECT_EQ(fichas.FieldByName("CODIGO").AsInteger(), 30);
    EXPECT_EQ(Leido("NOMBRE", 2), "Fila 2") << "all or nothing";
    EXPECT_EQ(Leido("TEL", 3), "");

    // Row 30's change given up, the rest goes through; row 31 keeps the other's name, this one's phone.
    fichas.RevertRow(fichas.RefusedRow());
    EnElOtro("update FICHAS set NOMBRE = 'Suya' where CODIGO = 31");
    fichas.ApplyUpdates();
    puesto.transaccion.CommitRetaining();
    EXPECT_EQ(Leido("NOMBRE", 2), "mía 2");
    EXPECT_EQ(Leido("NOMBRE || '/' || TEL", 31), "Suya/mía 31");
    EXPECT_EQ(Leido("NOMBRE || '/' || TEL", 30), "Suya/700");
    EXPECT_EQ(Leido("NOMBRE || '/' || coalesce(TEL, '-')", 40), "mía 40/-");
}

TEST_F(Concurrencia, OtrasSentenciasSeEjecutanComoSeEscribieron)
{
    // Not of the plain form (an expression assigned): the whole statement, last writer wins.
    fichas.SetSQL("select CODIGO, NOMBRE, TEL from FICHAS");
    fichas.SetModifySQL("update FICHAS set NOMBRE = upper(:NOMBRE), TEL = :TEL where CODIGO = :OLD_CODIGO");
    fichas.SetUpdateMode(UpdateMode::WhereChanged);
    fichas.SetCachedUpdates(true);
    fichas.Open();
    EnElOtro("update FICHAS set TEL = '700' where CODIGO = 1");
    Pon(fichas, "NOMBRE", "eva");
    fichas.ApplyUpdates();
    EXPECT_EQ(Leido("NOMBRE || '/' || coalesce(TEL, '-')"), "EVA/-");
}

} // namespace
