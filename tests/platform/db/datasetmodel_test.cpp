#include <gtest/gtest.h>

#include <functional>

#include <QSignalSpy>

#include "basedatos_temporal.h"

using namespace db;

TEST(DatasetModel, SigueALasFilasYAlBufferDeEdicion)
{
    BaseDatosTemporal base({"create table T (CODIGO integer not null primary key, NOMBRE varchar(20), FECHA date)",
                            "insert into T values (1, 'uno', '2026-12-15')", "insert into T values (2, 'dos', null)"});
    Puesto puesto(base.Ruta());
    Dataset q(puesto.transaccion);
    q.SetSQL("select CODIGO, NOMBRE, FECHA from T order by CODIGO");
    q.SetInsertSQL("insert into T (CODIGO, NOMBRE) values (:CODIGO, :NOMBRE)");
    q.SetCachedUpdates(true);
    DatasetModel modelo(q);
    modelo.SetColumns({{"NOMBRE", "Nombre"}, {"FECHA", ""}, {"NO_EXISTE", "x"}});
    EXPECT_EQ(modelo.rowCount(), 0);
    q.Open();
    ASSERT_EQ(modelo.rowCount(), 1) << "Open fetches the first row only";
    ASSERT_TRUE(modelo.canFetchMore({}));
    modelo.fetchMore({});
    ASSERT_EQ(modelo.rowCount(), 2);
    EXPECT_FALSE(modelo.canFetchMore({}));
    EXPECT_EQ(modelo.headerData(0, Qt::Horizontal).toString(), "Nombre");
    EXPECT_EQ(modelo.headerData(1, Qt::Horizontal).toString(), "FECHA");
    EXPECT_EQ(modelo.data(modelo.index(0, 1)).toString(), "15/12/2026");
    EXPECT_EQ(modelo.data(modelo.index(1, 1)).toString(), "");
    EXPECT_FALSE(modelo.data(modelo.index(0, 2)).isValid()) << "a column without field shows nothing";

    QSignalSpy cambios(&modelo, &QAbstractItemModel::dataChanged);
    q.First();
    q.Edit();
    q.FieldByName("NOMBRE") = "UNO";
    EXPECT_EQ(cambios.count(), 1);
    EXPECT_EQ(modelo.data(modelo.index(0, 0)).toString(), "UNO") << "the row being edited shows the typed value";
    q.Cancel();
    EXPECT_EQ(modelo.data(modelo.index(0, 0)).toString(), "uno");
    q.Append();
    EXPECT_EQ(modelo.rowCount(), 3);
    q.Cancel();
    EXPECT_EQ(modelo.rowCount(), 2);
    q.Close();
    EXPECT_EQ(modelo.rowCount(), 0);
}

TEST(DatasetModel, AnunciaCadaFilaSinReiniciarseNunca)
{
    BaseDatosTemporal base({"create table T (CODIGO integer not null primary key, NOMBRE varchar(20))",
                            "insert into T values (1, 'uno')", "insert into T values (2, 'dos')",
                            "insert into T values (3, 'tres')"});
    Puesto puesto(base.Ruta());
    Dataset q(puesto.transaccion);
    q.SetSQL("select CODIGO, NOMBRE from T order by CODIGO");
    q.SetInsertSQL("insert into T (CODIGO, NOMBRE) values (:CODIGO, :NOMBRE)");
    q.SetModifySQL("update T set NOMBRE = :NOMBRE where CODIGO = :OLD_CODIGO");
    q.SetDeleteSQL("delete from T where CODIGO = :OLD_CODIGO");
    q.SetCachedUpdates(true);
    DatasetModel modelo(q);
    q.Open();
    QSignalSpy reinicios(&modelo, &QAbstractItemModel::modelReset);
    QSignalSpy altas(&modelo, &QAbstractItemModel::rowsInserted);
    QSignalSpy bajas(&modelo, &QAbstractItemModel::rowsRemoved);
    QSignalSpy cambios(&modelo, &QAbstractItemModel::dataChanged);
    const auto filas = [&] {
        QStringList r;
        for (int i = 0; i < modelo.rowCount(); ++i)
            r << modelo.data(modelo.index(i, 0)).toString();
        return r.join(',');
    };
    const struct { const char *paso; std::function<void()> hace; int altas, bajas, cambios; const char *filas; } pasos[] = {
        {"the rest fetched", [&] { while (modelo.canFetchMore({})) modelo.fetchMore({}); }, -1, 0, 0, "1,2,3"},
        {"insert", [&] { q.Locate("CODIGO", 2); q.Insert(); }, 1, 0, 0, "1,,2,3"},
        {"typing", [&] { q.FieldByName("CODIGO") = 9; }, 0, 0, 1, "1,9,2,3"},
        {"post", [&] { q.Post(); }, 0, 0, 1, "1,9,2,3"},
        {"delete", [&] { q.Locate("CODIGO", 3); q.Delete(); }, 0, 1, 0, "1,9,2"},
        {"append cancelled", [&] { q.Append(); q.Cancel(); }, 1, 1, 0, "1,9,2"},
        {"edit posted", [&] { q.First(); q.Edit(); q.FieldByName("NOMBRE") = "UNO"; q.Post(); }, 0, 0, 2, "1,9,2"},
        {"applied", [&] { q.ApplyUpdates(); }, 0, 0, 2, "1,9,2"},
        {"a delete cancelled", [&] { q.Last(); q.Delete(); q.CancelUpdates(); }, 1, 1, 0, "1,9,2"},
    };
    for (const auto &p : pasos) {
        altas.clear();
        bajas.clear();
        cambios.clear();
        p.hace();
        if (p.altas >= 0) {
            EXPECT_EQ(altas.count(), p.altas) << p.paso;
        }
        EXPECT_EQ(bajas.count(), p.bajas) << p.paso;
        EXPECT_EQ(cambios.count(), p.cambios) << p.paso;
        EXPECT_EQ(filas(), p.filas) << p.paso;
        EXPECT_EQ(modelo.rowCount(), q.RecordCount()) << p.paso;
    }
    EXPECT_EQ(reinicios.count(), 0);
}
