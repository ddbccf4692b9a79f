#include <gtest/gtest.h>

#include <QSignalSpy>

#include "basedatos_temporal.h"

using namespace db;

namespace {

const QStringList kEsquemaDataset = {
    "create table MAESTRO (CODIGO integer not null primary key, NOMBRE varchar(30), FIJO char(4), "
    "IMPORTE numeric(15,2), FECHA date, NOTAS blob sub_type 1, FOTO blob sub_type 0)",
    "create table DETALLE (CODIGO integer not null primary key, CODMAESTRO integer not null references MAESTRO(CODIGO), "
    "TEXTO varchar(20))",
    "create generator GEN_MAESTRO",
    "create procedure SIGUIENTE returns (CODIGO integer) as begin CODIGO = gen_id(GEN_MAESTRO, 1); end",
    "create procedure MULTIPLOS (N integer) returns (V integer) as declare i integer; begin i = 1; "
    "while (i <= 3) do begin V = N * i; i = i + 1; suspend; end end",
    "create procedure DUPLICA (A integer, B varchar(10)) returns (DOBLE integer, TEXTO varchar(20)) as begin "
    "DOBLE = A * 2; TEXTO = B || B; end",
};

class DatasetTest : public ::testing::Test
{
protected:
    DatasetTest() : base(kEsquemaDataset), puesto(base.Ruta()) {}

    void Ejecuta(const QString &sql)
    {
        Dataset q(puesto.transaccion);
        q.SetSQL(sql);
        q.ExecSQL();
        puesto.transaccion.CommitRetaining();
    }
    int Cuenta(Transaction &t, const QString &tabla)
    {
        Dataset q(t);
        q.SetSQL("select count(*) as N from " + tabla);
        q.Open();
        return q.FieldByName("N").AsInteger();
    }
    // The master table's rows 1..3, with details 10 and 11 of row 1.
    void Rellena()
    {
        Ejecuta("insert into MAESTRO (CODIGO, NOMBRE) values (1, 'Uno')");
        Ejecuta("insert into MAESTRO (CODIGO, NOMBRE) values (2, 'dos')");
        Ejecuta("insert into MAESTRO (CODIGO, NOMBRE) values (3, 'Tres')");
        Ejecuta("insert into DETALLE values (10, 1, 'a')");
        Ejecuta("insert into DETALLE values (11, 1, 'b')");
    }
    void ConSentencias(Dataset &q)
    {
        q.SetSQL("select CODIGO, NOMBRE from MAESTRO order by CODIGO");
        q.SetInsertSQL("insert into MAESTRO (CODIGO, NOMBRE) values (:CODIGO, :NOMBRE)");
        q.SetModifySQL("update MAESTRO set CODIGO = :CODIGO, NOMBRE = :NOMBRE where CODIGO = :OLD_CODIGO");
        q.SetDeleteSQL("delete from MAESTRO where CODIGO = :OLD_CODIGO");
    }

    BaseDatosTemporal base;
    Puesto puesto;
};

TEST_F(DatasetTest, ValoresDeCadaTipoIdaYVuelta)
{
    Dataset ins(puesto.transaccion);
    ins.SetSQL("insert into MAESTRO values (:CODIGO, :NOMBRE, :FIJO, :IMPORTE, :FECHA, :NOTAS, :FOTO)");
    const QDateTime cuando(QDate(2026, 12, 15), QTime(13, 45, 10));
    const QByteArray foto("\x00\x01\xff binario", 11);
    const QString notas = QString(70000, QChar(u'ñ'));    // crosses blob segment boundaries
    ins.ParamByName("CODIGO") = 7;
    ins.ParamByName("NOMBRE") = QStringLiteral("Peñíscola 'x'");
    ins.ParamByName("FIJO") = "Ñ";
    ins.ParamByName("IMPORTE") = 1234.56;
    ins.ParamByName("FECHA") = cuando;
    ins.ParamByName("NOTAS") = notas;
    ins.ParamByName("FOTO") = foto;
    ins.ExecSQL();
    EXPECT_EQ(ins.RowsAffected(), 1);
    ins.ParamByName("CODIGO") = "8";                    // text converted by the engine
    ins.ParamByName("NOMBRE").Clear();
    ins.ParamByName("FIJO").Clear();
    ins.ParamByName("IMPORTE").Clear();
    ins.ParamByName("FECHA") = "15.12.2026";
    ins.ParamByName("NOTAS").Clear();
    ins.ParamByName("FOTO").Clear();
    ins.ExecSQL();

    Dataset q(puesto.transaccion);
    q.SetSQL("select m.*, 7/2 as DIVISION from MAESTRO m order by CODIGO");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("CODIGO").Type(), DataType::Integer);
    EXPECT_EQ(q.FieldByName("NOMBRE").AsString(), QStringLiteral("Peñíscola 'x'"));
    // A CHAR keeps its width in characters, not in bytes of UTF8.
    EXPECT_EQ(q.FieldByName("FIJO").AsString(), QStringLiteral("Ñ   "));
    EXPECT_EQ(q.FieldByName("FIJO").Size(), 4);
    EXPECT_DOUBLE_EQ(q.FieldByName("IMPORTE").AsFloat(), 1234.56);
    EXPECT_EQ(q.FieldByName("FECHA").AsDateTime(), cuando);          // dialect 1: a date keeps its time
    EXPECT_EQ(q.FieldByName("NOTAS").AsString(), notas);
    EXPECT_EQ(q.FieldByName("FOTO").AsBytes(), foto);
    EXPECT_DOUBLE_EQ(q.FieldByName("DIVISION").AsFloat(), 3.5);      // dialect 1 divides as double
    q.Next();
    EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), 8);
    for (const char *nulo : {"NOMBRE", "FIJO", "IMPORTE", "NOTAS", "FOTO"})
        EXPECT_TRUE(q.FieldByName(nulo).IsNull()) << nulo;
    EXPECT_EQ(q.FieldByName("FECHA").AsDateTime(), QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
}

TEST_F(DatasetTest, ErroresDelMotorYDelUso)
{
    Dataset q(puesto.transaccion);
    q.SetSQL("select * from NO_EXISTE");
    try {
        q.Open();
        FAIL() << "opened a missing table";
    } catch (const Error &e) {
        EXPECT_EQ(e.SqlCode(), -204);
        EXPECT_NE(e.EngineCode(), 0);
        EXPECT_TRUE(e.EngineMessage().contains("NO_EXISTE")) << e.EngineMessage().toStdString();
        EXPECT_EQ(e.Doing(), "select * from NO_EXISTE");
    }
    q.SetSQL("select CODIGO from MAESTRO where CODIGO = :C");
    EXPECT_THROW(q.ParamByName("OTRO"), Error);
    q.Open();
    EXPECT_THROW(q.FieldByName("NOMBRE"), Error);
    EXPECT_THROW(q.FieldByName("CODIGO").SetValue(1), Error);        // not in edit mode
    Ejecuta("insert into MAESTRO (CODIGO) values (1)");
    Dataset dup(puesto.transaccion);
    dup.SetSQL("insert into MAESTRO (CODIGO) values (1)");
    try {
        dup.ExecSQL();
        FAIL();
    } catch (const Error &e) {
        EXPECT_TRUE(e.IsUniqueViolation());
        // The engine's lines, joined so that a message box that drops line breaks keeps them apart.
        const QStringList lineas = e.EngineMessage().split("; ");
        ASSERT_GE(lineas.size(), 2) << e.EngineMessage().toStdString();
        EXPECT_TRUE(lineas.at(0).startsWith("violation of PRIMARY or UNIQUE KEY")) << lineas.at(0).toStdString();
        EXPECT_TRUE(lineas.at(0).contains("MAESTRO")) << lineas.at(0).toStdString();
        EXPECT_TRUE(lineas.at(1).startsWith("Problematic key value")) << lineas.at(1).toStdString();
        EXPECT_FALSE(e.EngineMessage().contains('\n'));
    }
}

TEST_F(DatasetTest, CadaTipoSeLeeIgualDesdeLaFilaGuardada)
{
    Ejecuta("create table TIPOS (N integer not null primary key, P smallint, D double precision, F float, "
            "C char(5), U char(3) character set UTF8, B char(4) character set OCTETS, V varchar(40), "
            "L varchar(8000), T timestamp, I numeric(4,1), M numeric(9,3), O blob sub_type 1)");
    puesto.transaccion.Commit();
    const QString largo = QString(8000, QChar(u'x'));
    Ejecuta("insert into TIPOS values (1, -7, 0.1, 2.5, 'ab  ', 'ñ', x'00FF', '', '" + largo
            + "', '2026-12-15 13:45:10.5', -12.3, 123456.789, 'nota')");
    Ejecuta("insert into TIPOS (N) values (2)");
    Dataset q(puesto.transaccion);
    q.SetSQL("select * from TIPOS order by N");
    q.Open();
    const struct { const char *campo; QVariant valor; } casos[] = {
        {"P", -7},
        {"D", 0.1},
        {"F", 2.5},
        {"C", "ab   "},                           // blank-padded to its width, trailing blanks of the value kept
        {"U", QStringLiteral("ñ  ")},
        {"B", QByteArray("\x00\xff\x00\x00", 4)},  // octets are bytes, zero-padded, never trimmed
        {"V", ""},                                // an empty text is not null
        {"L", largo},
        {"T", QDateTime(QDate(2026, 12, 15), QTime(13, 45, 10, 500))},
        {"I", -12.3},
        {"M", 123456.789},
        {"O", "nota"},
    };
    for (const auto &c : casos) {
        const QVariant v = q.FieldByName(c.campo).Value();
        EXPECT_EQ(v, c.valor) << c.campo << ": " << v.toString().toStdString();
        EXPECT_FALSE(v.isNull()) << c.campo;
    }
    q.Next();
    for (const auto &c : casos)
        EXPECT_TRUE(q.FieldByName(c.campo).IsNull()) << c.campo;
}


// An empty literal is described as a text of no bytes: its buffer must still be a place to write to.
TEST_F(DatasetTest, UnTextoVacioEnLaConsultaSeLee)
{
    Rellena();
    const struct { const char *sql; int filas; } casos[] = {
        {"select '' as VACIO, NOMBRE from MAESTRO where CODIGO = 1", 1},
        {"select NOMBRE, '' as VACIO from MAESTRO where NOMBRE <> '' and CODIGO < :C order by CODIGO", 2},
        {"select cast('' as char(1)) as VACIO, NOMBRE from MAESTRO where CODIGO = :C", 1},
        {"select coalesce(null, '') as VACIO, NOMBRE from MAESTRO where CODIGO = 1", 1},
    };
    for (const auto &c : casos) {
        Dataset q(puesto.transaccion);
        q.SetSQL(c.sql);
        if (!q.Params().empty())
            q.ParamByName("C") = c.filas == 1 ? 1 : 3;
        ASSERT_NO_THROW(q.Open()) << c.sql;
        EXPECT_EQ(q.RecordCount(), c.filas) << c.sql;
        EXPECT_EQ(q.FieldByName("VACIO").AsString().trimmed(), QString()) << c.sql;
        EXPECT_FALSE(q.FieldByName("VACIO").IsNull()) << c.sql;
        EXPECT_EQ(q.FieldByName("NOMBRE").AsString(), "Uno") << c.sql;
    }
    EXPECT_EQ(ReadValue(*puesto.datos, puesto.transaccion, "select '' from MAESTRO where CODIGO = 1").toString(), "");
}
TEST_F(DatasetTest, CambiosVisiblesEnOtraConexionSoloTrasCommitRetaining)
{
    Puesto otro(base.Ruta());
    Dataset ins(puesto.transaccion);
    ins.SetSQL("insert into MAESTRO (CODIGO, NOMBRE) values (1, 'x')");
    ins.ExecSQL();
    EXPECT_EQ(Cuenta(puesto.transaccion, "MAESTRO"), 1);
    EXPECT_EQ(Cuenta(otro.transaccion, "MAESTRO"), 0);               // not committed yet
    puesto.transaccion.CommitRetaining();
    EXPECT_TRUE(puesto.transaccion.Active());
    EXPECT_EQ(Cuenta(otro.transaccion, "MAESTRO"), 1);               // read committed sees it at once
    ins.SetSQL("delete from MAESTRO");
    ins.ExecSQL();
    puesto.datos->Close();                                           // closing commits what is pending
    EXPECT_EQ(Cuenta(otro.transaccion, "MAESTRO"), 0);
}

TEST_F(DatasetTest, UnaTransaccionSobreDosBases)
{
    BaseDatosTemporal informes({"create table LIST_CAMPOS (CODFUENTE integer, NOMBRE varchar(30))"}, "informes.fdb");
    auto segunda = informes.Conecta();
    Transaction t;
    t.AddDatabase(*puesto.datos);
    t.AddDatabase(*segunda);
    Dataset a(*puesto.datos, t), b(*segunda, t);
    a.SetSQL("insert into MAESTRO (CODIGO) values (5)");
    b.SetSQL("insert into LIST_CAMPOS values (51, 'TIPOREVISION')");
    a.ExecSQL();
    b.ExecSQL();
    t.Commit();
    Puesto lector(informes.Ruta());
    EXPECT_EQ(Cuenta(lector.transaccion, "LIST_CAMPOS"), 1);
    EXPECT_EQ(Cuenta(puesto.transaccion, "MAESTRO"), 1);
}

TEST_F(DatasetTest, NavegacionLocalizarYMarcadores)
{
    Rellena();
    Dataset q(puesto.transaccion);
    q.SetSQL("select CODIGO, NOMBRE from MAESTRO order by CODIGO");
    q.Open();
    EXPECT_TRUE(q.Bof());
    EXPECT_EQ(q.RecordCount(), 3);
    int vistos = 0;
    for (q.First(); !q.Eof(); q.Next())
        ++vistos;
    EXPECT_EQ(vistos, 3);
    EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), 3);               // Eof stays on the last row
    q.Prior();
    EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), 2);
    const Bookmark marca = q.GetBookmark();
    q.First();
    q.Prior();
    EXPECT_TRUE(q.Bof());

    const struct { const char *campo; QVariant valor; LocateOptions opciones; int esperado; } casos[] = {
        {"NOMBRE", "Tres", 0, 3},
        {"NOMBRE", "tres", 0, 0},
        {"NOMBRE", "TRES", loCaseInsensitive, 3},
        {"NOMBRE", "Tr", 0, 0},
        {"NOMBRE", "Tr", loPartialKey, 3},
        {"NOMBRE", "DO", loPartialKey | loCaseInsensitive, 2},
        {"CODIGO", 2, 0, 2},
        {"CODIGO", "3", 0, 3},
        {"CODIGO", 9, 0, 0},
    };
    for (const auto &c : casos) {
        q.First();
        const bool hallado = q.Locate(c.campo, c.valor, c.opciones);
        EXPECT_EQ(hallado, c.esperado != 0) << c.campo << " " << c.valor.toString().toStdString();
        if (c.esperado)
            EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), c.esperado);
        else
            EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), 1) << "a failed locate does not move";
    }
    EXPECT_TRUE(q.Locate("CODIGO;NOMBRE", {1, "Uno"}));
    q.GotoBookmark(marca);
    EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), 2);
}

TEST_F(DatasetTest, EstadosYEventosEnOrden)
{
    Rellena();
    Dataset q(puesto.transaccion);
    ConSentencias(q);
    QStringList eventos;
    auto anota = [&](const char *nombre) { return [&eventos, nombre](Dataset &) { eventos << nombre; }; };
    q.BeforeInsert = anota("BeforeInsert");
    q.OnNewRecord = [&](Dataset &d) { eventos << "OnNewRecord"; d.FieldByName("CODIGO") = 4; };
    q.AfterInsert = anota("AfterInsert");
    q.BeforePost = anota("BeforePost");
    q.AfterPost = anota("AfterPost");
    q.BeforeEdit = anota("BeforeEdit");
    q.BeforeCancel = anota("BeforeCancel");
    q.AfterCancel = anota("AfterCancel");
    q.BeforeDelete = anota("BeforeDelete");
    q.AfterDelete = anota("AfterDelete");
    q.Open();
    QSignalSpy estados(&q, &Dataset::stateChanged);
    q.Append();
    EXPECT_EQ(q.State(), DatasetState::Insert);
    EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), 4);
    q.FieldByName("NOMBRE") = "Cuatro";
    q.Post();
    EXPECT_EQ(q.State(), DatasetState::Browse);
    q.Edit();
    q.FieldByName("NOMBRE") = "cambio";
    q.Cancel();
    EXPECT_EQ(q.FieldByName("NOMBRE").AsString(), "Cuatro");
    q.Delete();
    EXPECT_EQ(eventos, QStringList({"BeforeInsert", "OnNewRecord", "AfterInsert", "BeforePost", "AfterPost",
                                    "BeforeEdit", "BeforeCancel", "AfterCancel", "BeforeDelete", "AfterDelete"}));
    EXPECT_EQ(estados.count(), 4);
    EXPECT_EQ(Cuenta(puesto.transaccion, "MAESTRO"), 3);             // written at once without cached updates

    // Abort in BeforePost keeps the row in insert mode with what was typed.
    q.BeforePost = [](Dataset &) { throw Abort(); };
    q.Append();
    q.FieldByName("NOMBRE") = "no";
    EXPECT_THROW(q.Post(), Abort);
    EXPECT_EQ(q.State(), DatasetState::Insert);
    EXPECT_EQ(q.FieldByName("NOMBRE").AsString(), "no");
    q.Cancel();
    EXPECT_EQ(q.RecordCount(), 3);
}

TEST_F(DatasetTest, ActualizacionesEnCacheSeAplicanTodasONinguna)
{
    Rellena();
    Dataset q(puesto.transaccion);
    ConSentencias(q);
    q.SetCachedUpdates(true);
    q.Open();
    q.Locate("CODIGO", 2);
    q.Edit();
    q.FieldByName("NOMBRE") = "DOS";
    EXPECT_FALSE(q.UpdatesPending()) << "a row still being edited is not in the cache yet";
    q.Post();
    q.Append();
    q.FieldByName("CODIGO") = 9;
    q.FieldByName("NOMBRE") = "Nueve";
    q.Post();
    q.Locate("CODIGO", 3);
    q.Delete();
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(Cuenta(puesto.transaccion, "MAESTRO"), 3);             // nothing written before applying
    q.ApplyUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    Dataset leer(puesto.transaccion);
    leer.SetSQL("select list(CODIGO || NOMBRE, ',') as L from (select CODIGO, NOMBRE from MAESTRO order by CODIGO)");
    leer.Open();
    EXPECT_EQ(leer.FieldByName("L").AsString(), "1Uno,2DOS,9Nueve");

    // The key change of row 9 is written with its old key; then a refused delete undoes the whole apply.
    q.Locate("CODIGO", 9);
    q.Edit();
    q.FieldByName("CODIGO") = 8;
    q.Post();
    q.Locate("CODIGO", 1);                                           // has details: the delete is refused
    q.Delete();
    try {
        q.ApplyUpdates();
        FAIL() << "a referenced row was deleted";
    } catch (const Error &e) {
        EXPECT_TRUE(e.IsForeignKeyViolation()) << e.what();
    }
    leer.Reopen();
    EXPECT_EQ(leer.FieldByName("L").AsString(), "1Uno,2DOS,9Nueve") << "the rows applied before the refusal are undone";
    EXPECT_TRUE(q.UpdatesPending());
    q.CancelUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    QStringList filas;
    for (q.First(); !q.Eof(); q.Next())
        filas << q.FieldByName("CODIGO").AsString() + q.FieldByName("NOMBRE").AsString();
    EXPECT_EQ(filas, QStringList({"1Uno", "2DOS", "9Nueve"}));
}

TEST_F(DatasetTest, MaestroDetalleYCamposCalculados)
{
    Rellena();
    Dataset maestro(puesto.transaccion), detalle(puesto.transaccion);
    maestro.SetSQL("select CODIGO, NOMBRE from MAESTRO order by CODIGO");
    maestro.AddCalculatedField("ETIQUETA", DataType::String, 40);
    maestro.OnCalcFields = [](Dataset &d) {
        d.FieldByName("ETIQUETA") = d.FieldByName("CODIGO").AsString() + "-" + d.FieldByName("NOMBRE").AsString();
    };
    detalle.SetSQL("select TEXTO from DETALLE where CODMAESTRO = :CODIGO order by CODIGO");
    detalle.SetDataSource(&maestro);
    maestro.Open();
    detalle.Open();
    EXPECT_EQ(maestro.FieldByName("ETIQUETA").AsString(), "1-Uno");
    EXPECT_EQ(detalle.RecordCount(), 2);
    maestro.Next();
    EXPECT_EQ(maestro.FieldByName("ETIQUETA").AsString(), "2-dos");
    EXPECT_EQ(detalle.RecordCount(), 0);
    maestro.First();
    EXPECT_EQ(detalle.FieldByName("TEXTO").AsString(), "a");
    maestro.SetSQL("select CODIGO, NOMBRE from MAESTRO order by CODIGO");
    maestro.Open();
    EXPECT_EQ(maestro.FieldByName("ETIQUETA").AsString(), "1-Uno") << "calculated fields survive a new statement";
}

TEST_F(DatasetTest, ProcedimientosConSalidaYSeleccionables)
{
    StoredProc siguiente(puesto.transaccion);
    siguiente.SetStoredProcName("SIGUIENTE");
    siguiente.ExecProc();
    const int primero = siguiente.ParamByName("CODIGO").AsInteger();
    siguiente.ExecProc();
    EXPECT_EQ(siguiente.ParamByName("CODIGO").AsInteger(), primero + 1);

    StoredProc duplica(puesto.transaccion);
    duplica.SetStoredProcName("duplica");
    duplica.ParamByName("A") = 21;
    duplica.ParamByName("B") = "ab";
    duplica.ExecProc();
    EXPECT_EQ(duplica.ParamByName("DOBLE").AsInteger(), 42);
    EXPECT_EQ(duplica.ParamByName("TEXTO").AsString(), "abab");

    StoredProc falta(puesto.transaccion);
    falta.SetStoredProcName("NO_HAY");
    EXPECT_THROW(falta.ExecProc(), Error);

    Dataset multiplos(puesto.transaccion);
    multiplos.SetSQL("select V from MULTIPLOS(:N)");
    multiplos.ParamByName("N") = 5;
    multiplos.Open();
    QStringList valores;
    for (; !multiplos.Eof(); multiplos.Next())
        valores << multiplos.FieldByName("V").AsString();
    EXPECT_EQ(valores, QStringList({"5", "10", "15"}));
}

TEST_F(DatasetTest, TablaConSentenciasDeSuClavePrimaria)
{
    Rellena();
    Table tabla(puesto.transaccion);
    tabla.SetTableName("maestro");
    tabla.SetCachedUpdates(true);
    tabla.Open();
    ASSERT_TRUE(tabla.Locate("CODIGO", 3));
    tabla.Edit();
    tabla.FieldByName("NOMBRE") = "TRES";
    tabla.Post();
    tabla.ApplyUpdates();
    Dataset leer(puesto.transaccion);
    leer.SetSQL("select NOMBRE from MAESTRO where CODIGO = 3");
    leer.Open();
    EXPECT_EQ(leer.FieldByName("NOMBRE").AsString(), "TRES");
}

} // namespace
