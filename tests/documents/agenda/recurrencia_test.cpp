// Repeating appointments: libical's occurrences over a year against python-dateutil's, the rule
// written from the dialog's choices and read back, and the occurrences taken out.
#include <gtest/gtest.h>

#include "documents/agenda/recurrencia.h"
#include "prueba_agenda.h"

namespace {

QStringList Textos(const QList<QDateTime> &fechas)
{
    QStringList t;
    for (const QDateTime &f : fechas)
        t << TextoFechaIcal(f);
    return t;
}

} // namespace

TEST(Recurrencia, OcurrenciasDeUnAnoComoLasDeOtraExpansion)
{
    using F = TRepeticion::Frecuencia;
    const struct
    {
        const char *inicio;
        TRepeticion regla;
        const char *excepciones;   // "-": none
        int esperadas;             // a floor that keeps the case meaningful
    } casos[] = {
        {"20260105T090000", {F::Semanal, 1, {1, 3}}, "-", 100},                         // Mondays and Wednesdays
        {"20260105T090000", {F::Semanal, 2, {5}, false, 10}, "-", 10},                   // every other Friday, 10 times
        {"20260101T083000", {F::Diaria, 1, {}, true}, "20260407T083000,20260408T083000", 250},  // working days, two taken out
        {"20260131T170000", {F::Mensual, 1}, "-", 7},                                    // the 31st: short months skipped
        {"20240229T100000", {F::Anual, 1}, "-", 0},                                      // 29 February: none in 2026
        {"20260310T120000", {F::Diaria, 3, {}, false, 0, QDate(2026, 6, 30)}, "20260316T120000", 30},
        {"20260329T013000", {F::Diaria, 1}, "-", 270},                                   // the clock change in Spain
    };
    const QDateTime desde(QDate(2026, 1, 1), QTime(0, 0)), hasta(QDate(2027, 1, 1), QTime(0, 0));
    for (const auto &c : casos) {
        QString info = TextoRegla(c.regla);
        if (QString::fromLatin1(c.excepciones) != QLatin1String("-"))
            for (const QString &x : QString::fromLatin1(c.excepciones).split(QLatin1Char(',')))
                info = AnadeExcepcion(info, FechaDeIcal(x));
        const QDateTime inicio = FechaDeIcal(QString::fromLatin1(c.inicio));
        const QStringList nuestras = Textos(ExpandeRepeticion(info, inicio, desde, hasta));
        const QStringList otras = Python(QStringLiteral("expande_regla.py"),
                                         {QString::fromLatin1(c.inicio), info.section(QLatin1Char('\n'), 0, 0).mid(6),
                                          QString::fromLatin1(c.excepciones), TextoFechaIcal(desde), TextoFechaIcal(hasta)});
        EXPECT_EQ(nuestras, otras) << info.toStdString();
        EXPECT_GE(nuestras.size(), c.esperadas) << info.toStdString();
    }
}

TEST(Recurrencia, LaReglaSeLeeComoSeEscribioYConservaSusExcepciones)
{
    TRepeticion r;
    r.frecuencia = TRepeticion::Frecuencia::Semanal;
    r.intervalo = 2;
    r.diasSemana = {2, 4, 7};
    r.hasta = QDate(2026, 12, 31);
    const QString info = AnadeExcepcion(TextoRegla(r), QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    const auto leida = LeeRegla(info);
    ASSERT_TRUE(leida);
    EXPECT_EQ(leida->frecuencia, r.frecuencia);
    EXPECT_EQ(leida->intervalo, 2);
    EXPECT_EQ(leida->diasSemana, r.diasSemana);
    EXPECT_EQ(leida->hasta, r.hasta);
    EXPECT_EQ(DescribeRepeticion(*leida), QString::fromUtf8("Cada 2 semanas: martes, jueves, domingo; hasta el 31/12/2026"));

    // A new rule keeps the occurrences taken out; the same one twice is kept once.
    r.hasta = {};
    r.veces = 5;
    const QString cambiada = CambiaRegla(AnadeExcepcion(info, QDateTime(QDate(2026, 3, 10), QTime(9, 0))), r);
    EXPECT_EQ(Excepciones(cambiada), QList<QDateTime>{QDateTime(QDate(2026, 3, 10), QTime(9, 0))});
    EXPECT_EQ(LeeRegla(cambiada)->veces, 5);
    EXPECT_EQ(UltimaOcurrencia(TextoRegla(r), QDateTime(QDate(2026, 3, 1), QTime(9, 0))),
              QDateTime(QDate(2026, 3, 24), QTime(9, 0)));    // Sun 1, Tue 10, Thu 12, Sun 15, Tue 24
    r.veces = 0;
    EXPECT_FALSE(UltimaOcurrencia(TextoRegla(r), QDateTime(QDate(2026, 3, 1), QTime(9, 0))));
    EXPECT_FALSE(LeeRegla(QStringLiteral("no es una regla")));
    EXPECT_TRUE(ExpandeRepeticion(QStringLiteral("RRULE:FREQ=NADA"), QDateTime::currentDateTime(),
                                  QDateTime::currentDateTime(), QDateTime::currentDateTime().addDays(9)).isEmpty());
}
