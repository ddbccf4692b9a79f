#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTest>

#include "core/comun/umensajes.h"
#include "masterdata/catalogos/municipios.h"
#include "masterdata/catalogos/uAltaMunicipio.h"
#include "masterdata/catalogos/uMunicipio.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"
#include "tests/masterdata/prueba_maestros.h"
#include "ui/dbcontrols.h"
#include "ui/dbgrid.h"

namespace {

TEST(Municipios, ComprobacionesEnSuOrden)
{
    const auto existe = [](const QString &, const QString &provincia, const QString &municipio) {
        return provincia == u"MADRID" && municipio == u"GETAFE";
    };
    const struct { TDatosMunicipio datos; const char *texto; const char *campo; } casos[] = {
        {{true, " ", QString(), QString()}, TextoFaltaPais, "DESPAIS"},
        {{true, "ESPAÑA", " ", QString()}, TextoFaltaProvincia, "DESPROVINCIA"},
        {{true, "ESPAÑA", "MADRID", QString()}, TextoFaltaMunicipio, "DESMUNIINE"},
        {{true, "ESPAÑA", "MADRID", "GETAFE"}, TextoMunicipioRepetido, "DESMUNIINE"},
        {{false, "ESPAÑA", "MADRID", "GETAFE"}, nullptr, nullptr},    // a change keeps its own name
        {{true, "ESPAÑA", "TOLEDO", "GETAFE"}, nullptr, nullptr},     // the same name in another province
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.datos.provincia.toStdString() + '|' + c.datos.municipio.toStdString());
        EsperaRechazo(CompruebaMunicipio(c.datos, existe), c.texto, c.campo);
    }
}

using VentanaMunicipios = PruebaVentanas;

TEST_F(VentanaMunicipios, LaTablaEsLaListaDelIneEnMayusculas)
{
    QFile csv(QStringLiteral(QUORVANTE_SOURCE_DIR "/database/municipios-es.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly | QIODevice::Text));
    QSet<QString> esperados, provincias;
    csv.readLine();
    while (!csv.atEnd()) {
        const QStringList campos = QString::fromUtf8(csv.readLine()).trimmed().split(u';');
        ASSERT_EQ(campos.size(), 4);
        esperados.insert(campos[2].toUpper() + u'|' + campos[3].toUpper() + QStringLiteral("|ESPAÑA"));
        provincias.insert(campos[0].left(2) + u'|' + campos[2].toUpper());
    }
    const auto filas = [](const QString &sql) {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(sql);
        q.Open();
        QSet<QString> leidas;
        for (q.First(); !q.Eof(); q.Next())
            leidas.insert(q.Fields(0).AsString());
        return leidas;
    };
    EXPECT_EQ(esperados.size(), 8131);
    EXPECT_EQ(filas(QStringLiteral("SELECT DESPROVINCIA || '|' || DESMUNIINE || '|' || DESPAIS FROM MUNICIPIOS")), esperados);
    EXPECT_EQ(filas(QStringLiteral("SELECT CODIGO || '|' || DELEGACION FROM DELEG_HACIENDA")), provincias);
    EXPECT_EQ(provincias.size(), 52);
    EXPECT_TRUE(ExisteMunicipio(QStringLiteral("ESPAÑA"), QStringLiteral("MADRID"), QStringLiteral("MADRID")));
    EXPECT_TRUE(ExisteMunicipio(QStringLiteral(" españa"), QStringLiteral("a coruña "), QStringLiteral("Ferrol")));
    EXPECT_FALSE(ExisteMunicipio(QStringLiteral("ESPAÑA"), QStringLiteral("TOLEDO"), QStringLiteral("MADRID")));
}

TEST_F(VentanaMunicipios, BusquedaPorElPrincipioDelNombreComoTexto)
{
    entorno.Ejecuta("INSERT INTO MUNICIPIOS (DESMUNIINE, DESPROVINCIA, DESPAIS) VALUES ('ALDEA 50% NORTE', 'SORIA', 'ESPAÑA')");
    entorno.Ejecuta("INSERT INTO MUNICIPIOS (DESMUNIINE, DESPROVINCIA, DESPAIS) VALUES ('ALDEA 500 SUR', 'SORIA', 'ESPAÑA')");
    TfrmMunicipio w;
    ASSERT_TRUE(w.Abre());
    w.show();
    EXPECT_EQ(w.qryDatos->RecordCount(), 8133);
    const struct { const char *texto; int filas; const char *primero; } casos[] = {
        {"madrid", 3, "MADRID"},                         // MADRID, MADRIDANOS, MADRIDEJOS                         // typed in lower case, searched in capitals
        {"ALDEA 50%", 1, "ALDEA 50% NORTE"},             // % is a character, not any text
        {"ALDEA 50", 2, "ALDEA 50% NORTE"},
        {"%", 0, nullptr},
        {"ALFÀS DEL PI, L'", 1, "ALFÀS DEL PI, L'"},     // a quote is a character too
        {"  ", 8133, nullptr},                           // blanks only: the whole list
        {" MADRID", 0, nullptr},                         // the prefix as typed
    };
    for (const auto &c : casos) {
        w.edBuscar->clear();
        Escribe(w.edBuscar, QString::fromUtf8(c.texto));
        EXPECT_EQ(w.qryDatos->RecordCount(), c.filas) << c.texto;
        if (c.primero) {
            EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("DESMUNIINE")).AsString(), QString::fromUtf8(c.primero));
        }
    }
    w.close();
}

TEST_F(VentanaMunicipios, ElSelectorDevuelveLaFilaActualRecortada)
{
    const struct { const char *texto; TMunicipio esperado; } casos[] = {
        {"ZZQ", {}},                                       // nothing matches: three empty texts
        {"MADRID", {"MADRID", "MADRID", "ESPAÑA"}},
        // 47 characters: the registers' boxes take 30
        {"SAN VICENTE DEL R", {"ALICANTE/ALACANT", "SAN VICENTE DEL RASPEIG/SANT V", "ESPAÑA"}},
    };
    for (const auto &c : casos) {
        QString provincia = QStringLiteral("x"), municipio = QStringLiteral("x"), pais = QStringLiteral("x");
        AlAbrirseModal([&](QWidget *ventana) {
            auto *w = qobject_cast<TfrmMunicipio *>(ventana);
            ASSERT_NE(w, nullptr);
            Escribe(w->edBuscar, QString::fromUtf8(c.texto));
            QTest::keyClick(w->edBuscar, Qt::Key_Return);    // Aceptar
        });
        SeleccionaMunicipio(provincia, municipio, pais);
        EXPECT_EQ(provincia, c.esperado.provincia) << c.texto;
        EXPECT_EQ(municipio, c.esperado.municipio) << c.texto;
        EXPECT_EQ(pais, c.esperado.pais) << c.texto;
    }
}

// Fills the dialog that opens next and presses Aceptar (and, when it stays open, Cerrar).
void RellenaDialogo(const char *pais, const char *provincia, const char *municipio, bool &quedaAbierto)
{
    AlAbrirseModal([=, &quedaAbierto](QWidget *ventana) {
        auto *d = qobject_cast<TfrmAltaMunicipio *>(ventana);
        ASSERT_NE(d, nullptr);
        const std::pair<const char *, const char *> valores[] = {
            {"DESPAIS", pais}, {"DESPROVINCIA", provincia}, {"DESMUNIINE", municipio}};
        for (const auto &[columna, texto] : valores) {
            auto *caja = d->Ficha->EditorDe<ui::DBEdit>(QLatin1String(columna));
            caja->selectAll();
            QTest::keyClick(caja, Qt::Key_Delete);
            Escribe(caja, QString::fromUtf8(texto));
        }
        d->bAceptar->click();
        quedaAbierto = d->isVisible();
        if (quedaAbierto)
            d->bCerrar->click();
    });
}

TEST_F(VentanaMunicipios, MismoNombreEnDosProvinciasYRepetidoSoloAlDarDeAlta)
{
    TfrmMunicipio w;
    ASSERT_TRUE(w.Abre());
    w.show();
    const auto cuantos = [&](const char *provincia) {
        return entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM MUNICIPIOS WHERE DESMUNIINE = 'VILLANUEVA DEL TEST' "
                                             "AND DESPROVINCIA = '%1'").arg(QLatin1String(provincia)));
    };
    const struct { const char *provincia; const char *mensaje; } altas[] = {
        {"madrid", nullptr},
        {"toledo", nullptr},                           // the same name in another province
        {"MADRID", TextoMunicipioRepetido},            // the same country, province and name
    };
    for (const auto &a : altas) {
        bool quedaAbierto = false;
        GuionMensajes guion({});
        RellenaDialogo("españa", a.provincia, "villanueva del test", quedaAbierto);
        w.btnAlta->click();
        EXPECT_EQ(quedaAbierto, a.mensaje != nullptr) << a.provincia;
        if (a.mensaje) {
            ASSERT_EQ(guion.Mostrados().size(), 1u);
            EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(a.mensaje));
        } else {    // the list read again, on the new row
            EXPECT_EQ(w.qryDatos->FieldByName(QStringLiteral("DESMUNIINE")).AsString(), QStringLiteral("VILLANUEVA DEL TEST"));
            EXPECT_GT(w.qryDatos->FieldByName(QStringLiteral("ID")).AsInteger(), 8131);
        }
        EXPECT_FALSE(w.qryDatos->UpdatesPending());
    }
    EXPECT_EQ(cuantos("MADRID"), 1);
    EXPECT_EQ(cuantos("TOLEDO"), 1);

    // A change keeping its name is not a repeated municipality.
    ASSERT_TRUE(w.qryDatos->Locate(QStringLiteral("DESMUNIINE;DESPROVINCIA"),
                                   {QStringLiteral("VILLANUEVA DEL TEST"), QStringLiteral("MADRID")}));
    {
        bool quedaAbierto = true;
        GuionMensajes guion({});
        RellenaDialogo("ESPAÑA", "MADRID", "VILLANUEVA DEL TEST", quedaAbierto);
        w.btnModifica->click();
        EXPECT_FALSE(quedaAbierto);
        EXPECT_TRUE(guion.Mostrados().empty());
    }
    EXPECT_EQ(cuantos("MADRID"), 1);
    {   // The required boxes, in their order.
        bool quedaAbierto = false;
        GuionMensajes guion({});
        RellenaDialogo("ESPAÑA", "", "X", quedaAbierto);
        w.btnModifica->click();
        EXPECT_TRUE(quedaAbierto);
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(TextoFaltaProvincia));
    }
    EXPECT_EQ(cuantos("MADRID"), 1);    // Cerrar gave the change up
    w.close();
}

} // namespace
