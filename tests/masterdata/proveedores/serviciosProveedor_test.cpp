#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTest>

#include "core/comun/umensajes.h"
#include "masterdata/proveedores/serviciosProveedor.h"
#include "masterdata/proveedores/uProveedor_ser.h"
#include "support/entorno_prueba.h"
#include "tests/masterdata/prueba_maestros.h"
#include "ui/dbcontrols.h"

namespace {


using Servicios = PruebaVentanas;

TEST_F(Servicios, BusquedaAltaYDescripcionRequerida)
{
    entorno.Ejecuta("INSERT INTO PROVEEDORES_SERVICIOS (CODIGO, DESCRIPCION) VALUES (7, 'DESCUENTO 100% O''NEILL')");
    auto *w = new TfrmProveedor_ser;    // frees itself once closed
    w->qryDatos->Open();
    w->show();
    w->Listado->MuestraLista();
    // Typed in lower case, shown in capitals; quotes and percent signs are looked for as text.
    const struct { const char *texto; int filas; } busquedas[] = {
        {"limpieza", 1}, {"100%", 1}, {"%", 1}, {"O'N", 1}, {"_", 0}, {"", 3},
    };
    for (const auto &b : busquedas) {
        w->edBuscar->clear();
        Escribe(w->edBuscar, QString::fromUtf8(b.texto));
        EXPECT_EQ(w->edBuscar->text(), QString::fromUtf8(b.texto).toUpper());
        EXPECT_EQ(w->qryDatos->RecordCount(), b.filas) << b.texto;
    }

    Escribe(w->edBuscar, QStringLiteral("PORTAL"));
    w->btnInsert->Click();
    EXPECT_TRUE(w->edBuscar->text().isEmpty());             // the whole list again
    EXPECT_EQ(w->Ficha->Paginas()->currentIndex(), 0);
    EXPECT_FALSE(w->Ficha->Paginas()->isTabEnabled(1));
    EXPECT_EQ(w->qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger(), 3);    // COD_PROVEEDORES_SERV
    {
        GuionMensajes guion({kSi});
        EXPECT_FALSE(w->bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(TextoFaltaServicio));
        EXPECT_EQ(guion.Mostrados()[0].tipo, kConfirmacion);
    }
    auto *descripcion = w->Ficha->EditorDe<ui::DBEdit>(QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(descripcion->maxLength(), 35);
    Escribe(descripcion, QStringLiteral("jardinería"));
    {
        GuionMensajes guion({kSi});
        EXPECT_TRUE(w->bPostClick());
    }
    EXPECT_EQ(TextoDe(QStringLiteral("SELECT DESCRIPCION FROM PROVEEDORES_SERVICIOS WHERE CODIGO = 3")),
              QStringLiteral("JARDINERÍA"));
    EXPECT_TRUE(w->Ficha->Paginas()->isTabEnabled(1));
    w->close();
}

} // namespace
