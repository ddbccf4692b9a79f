#include <gtest/gtest.h>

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
