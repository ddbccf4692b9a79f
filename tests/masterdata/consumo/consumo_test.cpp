// Meter readings: the consumption worked in ten-thousandths, the readings the database gives every
// unit (carried from the consumption continued), the tariff procedure in cents, and the window's
// checks, questions, bands and footer sums.
#include <gtest/gtest.h>

#include <cmath>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "core/base/defines.h"
#include "core/comun/importes.h"
#include "core/ventanas/rejilla.h"
#include "core/ventanas/uBuscar.h"
#include "masterdata/consumo/consumo.h"
#include "masterdata/comun/editores.h"
#include "masterdata/consumo/uConsumo.h"
#include "platform/report/herramientas_pdf.h"
#include "masterdata/prueba_maestros.h"
#include "support/modal.h"

namespace {


TEST(ConsumoLectura, CadaLecturaSeCortaACuatroDecimalesComoSeEscribio)
{
    const struct
    {
        QVariant anterior, actual;
        double consumo;
        qint64 diezmilesimasActual;
    } casos[] = {
        {0.0, 100.57, 100.57, 1005700},           // 100.57 * 10000 is 1005699.99999... in binary
        {QVariant(), 100.57, 100.57, 1005700},
        {1234.56789, 1240.1, 5.5322, 12401000},   // the plain difference is 5.53211
        {QVariant(), 350.0, 350, 3500000},        // an empty previous reading counts as 0
        {0.1, 0.3, 0.2, 3000},                    // 0.3 - 0.1 is 0.19999999999999998 in binary
        {99.99, 100.57, 0.58, 1005700},
        {120.0, 100.0, -20, 1000000},             // a meter changed: a negative consumption is shown as it is
        {0.0, 0.00009, 0, 0},
        {-0.00019, 0.0, 0.0001, 0},               // toward zero: -0.00019 is -0.0001
        {1e-5, 123456.7891, 123456.7891, 1234567891},
    };
    for (const auto &c : casos) {
        const std::string caso = (c.anterior.toString() + " -> " + c.actual.toString()).toStdString();
        EXPECT_EQ(ConsumoLectura(c.anterior, c.actual), c.consumo) << caso;
        EXPECT_EQ(DiezmilesimasLectura(c.actual), c.diezmilesimasActual) << caso;
    }
    EXPECT_EQ(ConsumoLectura(QVariant(), QVariant()), 0);
}

TEST(ConsumoLectura, ElInmuebleSeNombraPorNumeroPisoYPuerta)
{
    EXPECT_EQ(NombreInmuebleLectura(" 1 ", "BAJO ", ""), "1 BAJO");
    EXPECT_EQ(NombreInmuebleLectura("1", "3", " A"), "1 3 A");
}

TEST(ConsumoLectura, SeCompruebanFechaDescripcionYConceptoPorEseOrden)
{
    const QVariant hoy = QDateTime::currentDateTime();
    EsperaRechazo(CompruebaConsumo({QVariant(), "", QVariant()}), "Debe indicar la fecha de la lectura", "FECHALECTURA");
    EsperaRechazo(CompruebaConsumo({hoy, "  ", QVariant()}), "Debe indicar la descripción", "DESCRIPCION");
    EsperaRechazo(CompruebaConsumo({hoy, "AGUA", QVariant()}), "Debe indicar el concepto", "CODCONCEPTO");
    EsperaRechazo(CompruebaConsumo({hoy, "AGUA", 1}), nullptr, nullptr);
}

// The readings of a consumption in the database: "unit:previous:current" in unit order.
QString Lecturas(int consumo)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT CODINMUEBLE, LECTURAANT, LECTURAACT FROM CONSUMO_LECTURAS WHERE CODCONSUMO = %1 "
                            "ORDER BY CODINMUEBLE").arg(consumo));
    q.Open();
    QStringList filas;
    for (; !q.Eof(); q.Next())
        filas << QStringLiteral("%1:%2:%3").arg(q.Fields(0).AsInteger()).arg(q.Fields(1).AsFloat()).arg(q.Fields(2).AsFloat());
    return filas.join(u' ');
}

using LecturasBase = PruebaVentanas;

TEST_F(LecturasBase, UnConsumoGrabadoTieneUnaLecturaPorInmuebleQueArrancaDelQueContinua)
{
    // The sample: January (4) read from 0, February (5) continues it; three units read in February.
    EXPECT_EQ(Lecturas(4).count(u' ') + 1, 10);
    EXPECT_EQ(Lecturas(5), "103:100.57:110.02 201:12.5:25 202:8.25:8.25 203:20:20 204:15.3:15.3 205:31:51 "
                           "301:42.75:42.75 302:18:18 303:9.9:9.9 304:27.4:27.4");

    // A consumption that continues none starts every unit at 0.
    entorno.Ejecuta("INSERT INTO CONSUMO (CODIGO, DESCRIPCION, CODFINCA) VALUES (40, 'GAS', 12)");
    EXPECT_EQ(Lecturas(40), "101:0:0 102:0:0");
    // One that continues February starts from its current readings.
    entorno.Ejecuta("INSERT INTO CONSUMO (CODIGO, DESCRIPCION, CODFINCA, CODIGOARRASTRA) VALUES (41, 'MARZO', 1234, 5)");
    EXPECT_TRUE(Lecturas(41).startsWith("103:110.02:110.02 201:25:25 202:8.25:8.25"));
    // A unit added to the building gets its reading when the consumption is saved again, and keeps
    // what the others hold.
    entorno.Ejecuta("UPDATE CONSUMO_LECTURAS SET LECTURAACT = 120 WHERE CODCONSUMO = 40 AND CODINMUEBLE = 101");
    entorno.Ejecuta("INSERT INTO ALQ_INMUEBLES (CODIGO, CODFINCA, DIRNUM, DIRPISO, DIRLETRA) VALUES (190, 12, '12', '3', 'C')");
    entorno.Ejecuta("UPDATE CONSUMO SET OPERADOR = 'GAS NATURAL' WHERE CODIGO = 40");
    EXPECT_EQ(Lecturas(40), "101:0:120 102:0:0 190:0:0");
    // Deleting a consumption takes its readings and bands; the one that continued it keeps its own.
    entorno.Ejecuta("DELETE FROM CONSUMO WHERE CODIGO = 41");
    EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM CONSUMO_LECTURAS WHERE CODCONSUMO = 41"), 0);
}

struct Tramo
{
    double desde, hasta, eurosUnidad, eurosTramo;
    const char *acumula;
};

class TarifaConsumo : public PruebaVentanas
{
protected:
    TarifaConsumo() { entorno.Ejecuta("INSERT INTO CONSUMO (CODIGO, DESCRIPCION, CODFINCA, CODCONCEPTO) VALUES (60, 'PRUEBA', 12, 1)"); }
    // The tariff in cents of unit 101 reading `anterior` then `actual` under these bands and amounts.
    qint64 Tarifa(const std::vector<Tramo> &tramos, double fijo, double minimo, double anterior, double actual)
    {
        const auto n = [](double x) { return QString::number(x, 'g', 17); };
        entorno.Ejecuta("DELETE FROM CONSUMO_TRAMOS WHERE CODCONSUMO = 60");
        int codigo = 600;
        for (const Tramo &t : tramos)
            entorno.Ejecuta(QStringLiteral("INSERT INTO CONSUMO_TRAMOS (CODIGO, CODCONSUMO, DESDE, HASTA, EUROSUNIDAD, "
                                           "EUROSTRAMO, ACUMULA) VALUES (%1, 60, %2, %3, %4, %5, '%6')")
                                .arg(++codigo).arg(n(t.desde), n(t.hasta), n(t.eurosUnidad), n(t.eurosTramo), QString::fromLatin1(t.acumula)));
        entorno.Ejecuta(QStringLiteral("UPDATE CONSUMO SET IMPORTEFIJO = %1, IMPORTEMINIMO = %2 WHERE CODIGO = 60").arg(n(fijo), n(minimo)));
        entorno.Ejecuta(QStringLiteral("UPDATE CONSUMO_LECTURAS SET LECTURAANT = %1, LECTURAACT = %2 "
                                       "WHERE CODCONSUMO = 60 AND CODINMUEBLE = 101").arg(n(anterior), n(actual)));
        return CentimosTarifa(60, 101);
    }
};

TEST_F(TarifaConsumo, UnaEscalaAcumuladaConFijoYMinimoEnCentimosExactos)
{
    // 0.80 a unit up to 10; above, 1.25 a unit and 2 euros for reaching the band; 3 fixed, 5 minimum.
    const std::vector<Tramo> escala = {{0, 10, 0.8, 0, "S"}, {10, 0, 1.25, 2, "S"}};
    const struct
    {
        double anterior, actual;
        qint64 centimos;
    } casos[] = {
        {0, 0, 500},            // fixed 3 under the minimum
        {0, 2, 500},            // 1.60 + 3
        {0, 2.5, 500},          // exactly the minimum
        {0, 2.6, 508},
        {0, 10, 1100},          // the whole first band, the second not reached
        {0, 10.004, 1301},      // 0.005 euros over 10: half a cent, away from zero
        {0, 100.57, 12621},     // 8 + 90.57 * 1.25 = 113.2125, + 2 + 3
        {1234.56789, 1240.1, 743},  // 5.5322 units: 4.42576 -> 4.43, + 3
        {100, 90, 500},         // a negative consumption prices no band
    };
    for (const auto &c : casos)
        EXPECT_EQ(Tarifa(escala, 3, 5, c.anterior, c.actual), c.centimos) << c.anterior << " -> " << c.actual;
}

TEST_F(TarifaConsumo, UnTramoSinAcumularPreciaTodoElConsumoAlDelTramoEnQueCae)
{
    const std::vector<Tramo> escala = {{0, 10, 1, 0, "N"}, {10, 0, 0.5, 1, "N"}};
    const struct
    {
        double actual;
        qint64 centimos;
    } casos[] = {
        {0, 0},         // no consumption: no band
        {5, 500},
        {10, 1000},     // the upper bound belongs to the band
        {10.5, 625},    // 10.5 * 0.50 + 1
        {2.675, 268},   // 2.675 euros, held in binary as 2.67499...: the half cent goes up
    };
    for (const auto &c : casos)
        EXPECT_EQ(Tarifa(escala, 0, 0, 0, c.actual), c.centimos) << c.actual;
    EXPECT_EQ(Tarifa({}, 12.34, 0, 0, 50), 1234) << "without bands, the fixed amount";
    EXPECT_EQ(Tarifa({}, 2.135, 0, 0, 50), 214) << "a fixed amount held as 2.13499...: the half cent goes up";
    EXPECT_EQ(Tarifa({}, 0, 1.005, 0, 0), 101) << "and a minimum held as 1.00499...";
    EXPECT_EQ(Tarifa({{0, 0, 0.0125, 0, "S"}}, 0, 0, 0, 100.57), 126) << "1.257125 euros";
}

class ConsumoVentana : public PruebaVentanas
{
protected:
    ConsumoVentana() { RegistraEditoresMaestros(); }
    ~ConsumoVentana() override { delete frm.data(); }
    void Abre(int finca)
    {
        delete frm.data();
        frm = new TfrmConsumo(finca);
        frm->show();
    }
    db::Field &Campo(const char *columna) { return frm->qryDatos->FieldByName(columna); }
    QString Pie(const char *columna) { return frm->grLecturas->FooterText(frm->CeldasLecturas->Columna(columna)); }
    QPointer<TfrmConsumo> frm;
};

TEST_F(ConsumoVentana, LasLecturasMuestranConsumoYTarifaConSusSumasAlPie)
{
    Abre(1234);
    EXPECT_EQ(frm->windowTitle(), "Consumos de la finca: Plaza de España 1");
    ASSERT_TRUE(frm->qryDatos->Locate("CODIGO", 4));
    ASSERT_EQ(frm->qryDatos2->RecordCount(), 10);
    ASSERT_TRUE(frm->qryDatos2->Locate("CODINMUEBLE", 103));
    EXPECT_EQ(frm->qryDatos2->FieldByName("DESINMUEBLE").AsString(), "1 BAJO");
    EXPECT_EQ(frm->qryDatos2->FieldByName("CONSUMOCALC").AsFloat(), 100.57);
    EXPECT_EQ(Centimos(frm->qryDatos2->FieldByName("IMPORTETARIFA").AsFloat()), 12621);
    EXPECT_EQ(Pie("CONSUMOCALC"), "285,67");
    EXPECT_EQ(Pie("IMPORTETARIFA"), "358,93");
    EXPECT_EQ(Pie("IMPORTE"), "0,00");

    // A reading typed is stored with its consumption, and its tariff and the sums follow.
    frm->qryDatos2->Edit();
    frm->qryDatos2->FieldByName("LECTURAACT") = 110.57;
    frm->qryDatos2->FieldByName("IMPORTE") = 12.34;
    frm->qryDatos2->Post();
    EXPECT_EQ(TextoDe("SELECT CONSUMO FROM CONSUMO_LECTURAS WHERE CODCONSUMO = 4 AND CODINMUEBLE = :CLAVE", 103), "110.57");
    EXPECT_EQ(Centimos(frm->qryDatos2->FieldByName("IMPORTETARIFA").AsFloat()), 13871);
    EXPECT_EQ(Pie("CONSUMOCALC"), "295,67");
    EXPECT_EQ(Pie("IMPORTE"), "12,34");
}

TEST_F(ConsumoVentana, ElPrimerConsumoNoPreguntaYElSegundoOfreceArrastrar)
{
    Abre(212);
    frm->bInsertClick();
    EXPECT_EQ(Campo("ACTIVA").AsString(), "N");
    EXPECT_EQ(Campo("CODFINCA").AsInteger(), 212);
    Campo("DESCRIPCION") = "AGUA";
    {
        GuionMensajes guion({kOk});
        EXPECT_FALSE(frm->bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 1u) << "no question before the concept is given";
        EXPECT_EQ(guion.Mostrados()[0].texto, "Debe indicar el concepto");
    }
    Campo("CODCONCEPTO") = 1;
    {
        GuionMensajes guion({kSi});
        ASSERT_TRUE(frm->bPostClick());
        EXPECT_EQ(guion.Mostrados().size(), 1u) << "the first consumption of a building asks nothing more";
    }
    const int primero = Campo("CODIGO").AsInteger();
    EXPECT_EQ(TextoDe("SELECT IMPORTEFIJO || '/' || IMPORTEMINIMO FROM CONSUMO WHERE CODIGO = :CLAVE", primero), "0.00/0.00");

    // The second asks; cancelling the picker saves without a consumption to continue.
    frm->bInsertClick();
    Campo("DESCRIPCION") = "AGUA 2";
    Campo("CODCONCEPTO") = 1;
    AlAbrirseModal([](QWidget *w) { qobject_cast<TTfrmBuscar *>(w)->FlatButton2->click(); });
    {
        GuionMensajes guion({kSi, kSi});
        ASSERT_TRUE(frm->bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 2u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "¿Desea arrastrar los consumos de una lectura anterior?");
    }
    EXPECT_EQ(TextoDe("SELECT COALESCE(CODIGOARRASTRA, 0) FROM CONSUMO WHERE CODIGO = :CLAVE", Campo("CODIGO").AsInteger()), "0");

    // Answering No saves it too.
    frm->bInsertClick();
    Campo("DESCRIPCION") = "AGUA 3";
    Campo("CODCONCEPTO") = 1;
    {
        GuionMensajes guion({kNo, kSi});
        ASSERT_TRUE(frm->bPostClick());
    }
    EXPECT_EQ(entorno.Entero("SELECT COUNT(*) FROM CONSUMO WHERE CODFINCA = 212"), 3);
}

TEST_F(ConsumoVentana, ArrastrarUnConsumoParteDeSusLecturasYUnTramoNuevoAcumula)
{
    Abre(1234);
    frm->bInsertClick();
    Campo("DESCRIPCION") = "AGUA MARZO";
    Campo("CODCONCEPTO") = 1;
    // The picker lists the building's consumptions newest first: February is chosen.
    AlAbrirseModal([](QWidget *w) { qobject_cast<TTfrmBuscar *>(w)->FlatButton1->click(); });
    {
        GuionMensajes guion({kSi, kSi});
        ASSERT_TRUE(frm->bPostClick());
    }
    const int codigo = Campo("CODIGO").AsInteger();
    EXPECT_EQ(Campo("CODIGOARRASTRA").AsInteger(), 5);
    ASSERT_EQ(frm->qryDatos2->RecordCount(), 10) << "the grid shows the readings the database gave";
    ASSERT_TRUE(frm->qryDatos2->Locate("CODINMUEBLE", 103));
    EXPECT_EQ(frm->qryDatos2->FieldByName("LECTURAANT").AsFloat(), 110.02);
    EXPECT_EQ(frm->qryDatos2->FieldByName("CONSUMOCALC").AsFloat(), 0);

    EXPECT_TRUE(frm->bNuevoTramo->isEnabled());
    frm->bNuevoTramo->click();
    EXPECT_EQ(frm->qryTramos->FieldByName("ACUMULA").AsString(), "S");
    EXPECT_EQ(frm->qryTramos->FieldByName("CODCONSUMO").AsInteger(), codigo);
    frm->qryTramos->FieldByName("EUROSUNIDAD") = 2.0;
    frm->qryTramos->FieldByName("EUROSTRAMO") = 1.0;
    frm->qryTramos->Post();
    // Switching from the bands to the readings writes the bands and prices the readings by them.
    frm->PaginasDatos->setCurrentIndex(1);
    frm->PaginasDatos->setCurrentIndex(0);
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM CONSUMO_TRAMOS WHERE CODCONSUMO = %1").arg(codigo)), 1);
    ASSERT_TRUE(frm->qryDatos2->Locate("CODINMUEBLE", 103));
    frm->qryDatos2->Edit();
    frm->qryDatos2->FieldByName("LECTURAACT") = 112.52;
    frm->qryDatos2->Post();
    EXPECT_EQ(Centimos(frm->qryDatos2->FieldByName("IMPORTETARIFA").AsFloat()), 600) << "2.5 * 2 + 1";
}

} // namespace

// The listing prints the consumption shown, each reading of it and their totals, and leaves the
// window where it was.
TEST_F(ConsumoVentana, ElListadoImprimeLasLecturasDelConsumoMostradoYSusTotales)
{
    QTemporaryDir programa;
    const QString rutaAnterior = RutaPrograma;
    RutaPrograma = programa.path();
    QDir().mkpath(programa.filePath(QStringLiteral("informes")));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QUORVANTE_SOURCE_DIR") + QStringLiteral("/reports/alq_consumos.informe"),
                            programa.filePath(QStringLiteral("informes/alq_consumos.informe"))));
    Abre(1234);
    ASSERT_TRUE(frm->qryDatos->Locate("CODIGO", 4));
    ASSERT_TRUE(frm->qryDatos2->Locate("CODINMUEBLE", 201));
    const QString pdf = programa.filePath(QStringLiteral("consumos.pdf"));
    const bool impreso = frm->Imprime(pdf);
    RutaPrograma = rutaAnterior;
    ASSERT_TRUE(impreso);
    const QString texto = pruebas::TextoPdf(pdf);
    for (const char *t : {"LISTADO DE CONSUMOS", "AGUA ENERO", "CANAL", "Propiedad", "Importe Tarifa", "1 BAJO",
                          "100,5700", "Totales", "285,6700", "358,93", "Página 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("AGUA FEBRERO"))) << "only the consumption shown";
    EXPECT_EQ(frm->qryDatos2->FieldByName("CODINMUEBLE").AsInteger(), 201);

    // With nothing to list, nothing is printed.
    Abre(7);
    EXPECT_FALSE(frm->Imprime(pdf + QStringLiteral(".vacio")));
    EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".vacio")));
}
