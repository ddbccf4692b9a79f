// Rent reviews over the sample administration (building 1234: units 201 and 202 reviewed by the
// I.P.C. of 2025, 2,9 %; 203 by the I.R.A.V., 2,2 %; 204 not due): the new rents against amounts
// worked by hand, a review repeated, the confirmation refused, and the notification letter.
#include <gtest/gtest.h>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/error.h"
#include "db/statements.h"
#include "documents/informes/documentosMostrados.h"
#include "documents/revisiones/revisiones.h"
#include "platform/office/lector_docx.h"
#include "support/entorno_prueba.h"

namespace {

class Revision : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
    const QDate fecha{2025, 7, 15};

    static QString Importe(const QString &sql, int codigo)
    {
        return QString::number(db::ReadValue(dm->datos, dm->transacion, sql, {{QStringLiteral("c"), codigo}}).toDouble(), 'f', 2);
    }
    static QString Renta(int unidad) { return Importe(QStringLiteral("select renta from alq_inmuebles where codigo = :c"), unidad); }
    static QString Concepto(int unidad, int concepto)
    {
        return Importe(QStringLiteral("select euroimporte from alq_conceptos where codinmueble = :c and codconcepto = %1").arg(concepto),
                       unidad);
    }
    static QString Cuota(int unidad)
    {
        return Importe(QStringLiteral("select importe_recibo from alq_inmuebles where codigo = :c"), unidad);
    }
    static QDate Fecha(const char *columna, int unidad)
    {
        return db::ReadValue(dm->datos, dm->transacion,
                             QStringLiteral("select %1 from alq_inmuebles where codigo = :c").arg(QLatin1String(columna)),
                             {{QStringLiteral("c"), unidad}})
            .toDateTime()
            .date();
    }
};

TEST_F(Revision, PorIndiceDelAnoYRepetidaNoCambiaNada)
{
    {
        GuionMensajes guion({kSi, kOk});
        ASSERT_TRUE(AplicaRevision(1234, fecha, {1, 2}));
        ASSERT_EQ(guion.Mostrados().size(), 2u);
        EXPECT_EQ(guion.Mostrados()[1].texto, QStringLiteral("La revisión de rentas se ha realizado correctamente"));
    }
    // 540 * 1,029 = 555,66; 560 * 1,029 = 576,24; community 35 * 1,029 = 36,015 -> 36,02;
    // 610,25 * 1,022 = 623,6755 -> 623,68; 204 is not due until October 2026.
    const struct { int unidad; const char *renta; const char *comunidad; } casos[] = {
        {201, "555.66", "36.02"}, {202, "576.24", "36.02"}, {203, "623.68", nullptr}, {204, "595.00", nullptr}};
    const auto compruebaRentas = [&] {
        for (const auto &c : casos) {
            EXPECT_EQ(Renta(c.unidad), QLatin1String(c.renta)) << c.unidad;
            EXPECT_EQ(Concepto(c.unidad, 1), QLatin1String(c.renta)) << c.unidad;
            if (c.comunidad) {
                EXPECT_EQ(Concepto(c.unidad, 2), QLatin1String(c.comunidad)) << c.unidad;
            }
        }
    };
    compruebaRentas();
    EXPECT_EQ(Cuota(201), QStringLiteral("591.68"));
    for (const int unidad : {201, 202, 203}) {
        EXPECT_EQ(Fecha("FECHAULTREVISION", unidad), fecha) << unidad;
        EXPECT_EQ(Fecha("FECHAPROXREVISION", unidad), QDate(2026, 7, 15)) << unidad;
    }
    EXPECT_EQ(Fecha("FECHAPROXREVISION", 204), QDate(2026, 10, 1));

    // The same review again, and again a month later: every unit reviewed is now due in 2026.
    for (const QDate otra : {fecha, fecha.addMonths(1)}) {
        GuionMensajes guion({kSi, kOk});
        ASSERT_TRUE(AplicaRevision(1234, otra, {1, 2}));
        compruebaRentas();
    }
}

// Clearing the scratch columns is both writes or neither: a refused update of the concepts leaves
// the units' scratch results as they were.
TEST_F(Revision, UnReinicioRehusadoNoDejaLasUnidadesAMedias)
{
    entorno.Ejecuta(QStringLiteral("update alq_inmuebles set renta_nueva_revision = 7, porcentaje_nueva_revision = 3 "
                                   "where codfinca = 1234"));
    entorno.Ejecuta(QStringLiteral("CREATE EXCEPTION PRUEBA_RECHAZO 'rechazado por la prueba'"));
    entorno.Ejecuta(QStringLiteral("CREATE TRIGGER PRUEBA_NO_CAMBIA FOR ALQ_CONCEPTOS BEFORE UPDATE AS BEGIN "
                                   "EXCEPTION PRUEBA_RECHAZO; END"));
    const QString sinCambiar = QStringLiteral("select count(*) from alq_inmuebles where codfinca = 1234 "
                                              "and renta_nueva_revision = 7 and porcentaje_nueva_revision = 3");
    const int unidades = entorno.Entero(sinCambiar);
    ASSERT_GT(unidades, 0);
    EXPECT_THROW(ReiniciaRevision(1234, true), db::Error);
    dm->transacion.CommitRetaining();
    EXPECT_EQ(entorno.Entero(sinCambiar), unidades);
}

TEST_F(Revision, SinConceptoOSinConfirmarNoCambiaRentas)
{
    {
        GuionMensajes guion({});
        EXPECT_FALSE(AplicaRevision(1234, fecha, {}));
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("Debe seleccionar algún concepto"));
    }
    {
        GuionMensajes guion({kNo});
        EXPECT_FALSE(AplicaRevision(1234, fecha, {1}));
    }
    EXPECT_EQ(Renta(201), QStringLiteral("540.00"));
    EXPECT_EQ(Fecha("FECHAPROXREVISION", 202), QDate(2024, 2, 1));
    // The scratch columns were reset: the concepts hold their current amount.
    EXPECT_EQ(Importe(QStringLiteral("select renta_nueva_revision from alq_conceptos where codinmueble = :c and codconcepto = 1"), 201),
              QStringLiteral("540.00"));
}

TEST_F(Revision, CartaDeLasUnidadesQueTocanSinAplicarNada)
{
    DocumentosMostrados documentos;
    QStringList &mostrados = documentos.lista;
    {
        GuionMensajes guion({});
        // 30 June 2025: 203 is not due yet.
        EXPECT_TRUE(CartaRevision(1234, QDate(2025, 6, 30), {1}));
        EXPECT_TRUE(guion.Mostrados().empty());
    }
    EXPECT_EQ(Renta(201), QStringLiteral("540.00"));
    EXPECT_EQ(Fecha("FECHAPROXREVISION", 201), QDate(2025, 5, 1));
    ASSERT_EQ(mostrados.size(), 1);
    const auto leido = pruebas::LeeDocx(mostrados[0]);
    ASSERT_TRUE(leido.valido) << leido.error.toStdString();
    QStringList filas;
    for (const auto &tabla : leido.tablas)
        filas.append(tabla.value(1));
    EXPECT_EQ(filas.size(), 2);
    EXPECT_TRUE(filas.join(QLatin1Char('\n')).contains(QStringLiteral("555,66"))) << filas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(filas.join(QLatin1Char('\n')).contains(QStringLiteral("576,24")));
    EXPECT_FALSE(filas.join(QLatin1Char('\n')).contains(QStringLiteral("623,68")));
}

// An index with thousandths (2,125 %): the letter shows the rate the new rent was computed with, not
// one rounded to hundredths (2,13 % would give 551,50, not 551,48).
TEST_F(Revision, LaCartaMuestraElPorcentajeConElQueSeCalculaLaRenta)
{
    db::ExecSql(dm->datos, dm->transacion, QStringLiteral("update contrato_tiporevisiondetalle set indice = 2.125 where ano = 2025 and indice = 2.9"));
    DocumentosMostrados documentos;
    {
        GuionMensajes guion({});
        EXPECT_TRUE(CartaRevision(1234, QDate(2025, 6, 30), {1}));
    }
    ASSERT_EQ(documentos.lista.size(), 1);
    const auto leido = pruebas::LeeDocx(documentos.lista[0]);
    ASSERT_TRUE(leido.valido) << leido.error.toStdString();
    QStringList filas;
    for (const auto &tabla : leido.tablas)
        filas.append(tabla.value(1));
    const QString texto = filas.join(QLatin1Char('\n'));
    // 540 * 1,02125 = 551,475 -> 551,48.
    EXPECT_TRUE(texto.contains(QStringLiteral("551,48"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("2,125 %"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("2,13 %"))) << texto.toStdString();
}

// The I.R.A.V. has no index for 2025 (and 203 is due): the letter and the review both leave 203 out
// and say which kind and year lack one; 201 and 202 go on as always.
TEST_F(Revision, UnTipoSinIndiceDelAnoDejaFueraSusUnidadesYLoDice)
{
    db::ExecSql(dm->datos, dm->transacion, QStringLiteral("delete from contrato_tiporevisiondetalle where codtiporevision = 2 and ano = 2025"));
    const QString aviso = QStringLiteral("Quedan fuera los inmuebles cuyo tipo de revisión no tiene índice del año 2025: "
                                         "I.R.A.V. (1 inmueble)");
    DocumentosMostrados documentos;
    {
        GuionMensajes guion({kOk});
        EXPECT_TRUE(CartaRevision(1234, fecha, {1}));
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto.toStdString(), aviso.toStdString());
    }
    ASSERT_EQ(documentos.lista.size(), 1);
    const auto leido = pruebas::LeeDocx(documentos.lista[0]);
    ASSERT_TRUE(leido.valido) << leido.error.toStdString();
    QStringList filas;
    for (const auto &tabla : leido.tablas)
        filas.append(tabla.value(1));
    EXPECT_EQ(filas.size(), 2) << filas.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(filas.join(QLatin1Char('\n')).contains(QStringLiteral("610,25"))) << filas.join(QLatin1Char('\n')).toStdString();

    {
        GuionMensajes guion({kOk, kSi, kOk});
        ASSERT_TRUE(AplicaRevision(1234, fecha, {1, 2}));
        ASSERT_EQ(guion.Mostrados().size(), 3u);
        EXPECT_EQ(guion.Mostrados()[0].texto.toStdString(), aviso.toStdString());
    }
    EXPECT_EQ(Renta(201), QStringLiteral("555.66"));
    EXPECT_EQ(Renta(203), QStringLiteral("610.25"));
    EXPECT_EQ(Fecha("FECHAPROXREVISION", 203), QDate(2025, 7, 1)) << "still due, once its index is entered";

    // An index entered as nothing is no index; each kind lacking one is named, with its units due.
    db::ExecSql(dm->datos, dm->transacion, QStringLiteral("insert into contrato_tiporevisiondetalle values (2, 2026, null)"));
    db::ExecSql(dm->datos, dm->transacion, QStringLiteral("update alq_inmuebles set codtiporevision = 2 where codigo = 202"));
    const QDate siguiente(2026, 7, 31);
    const std::vector<TTipoSinIndice> tipos = TiposSinIndice(1234, siguiente);
    ASSERT_EQ(tipos.size(), 2u);
    EXPECT_EQ(TextoSinIndice(tipos, 2026).toStdString(), "Quedan fuera los inmuebles cuyo tipo de revisión no tiene índice del año "
                                                         "2026: I.P.C. (1 inmueble), I.R.A.V. (2 inmuebles)");
}

} // namespace
