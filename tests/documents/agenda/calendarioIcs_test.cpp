// The exchange with the desktop's calendars: a file exported is read back by python-icalendar with
// every field; exporting twice adds no event and loading twice adds no row; a file from another
// calendar (zones, UTC, all-day, a series with exceptions, an alarm) comes in as it was meant; what
// either side holds alone stays.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "documents/agenda/calendarioIcs.h"
#include "documents/agenda/recurrencia.h"
#include "prueba_agenda.h"

namespace {

class CalendarioIcs : public PruebaAgenda
{
protected:
    QString Fichero(const char *nombre) const { return carpeta.filePath(QLatin1String(nombre)); }
    void Escribe(const QString &fichero, const QByteArray &texto)
    {
        QFile f(fichero);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    int Filas() { return entorno.Entero(QStringLiteral("select count(*) from agendax")); }
    QTemporaryDir carpeta;
};

} // namespace

TEST_F(CalendarioIcs, ExportadoSeLeeConTodosSusCamposYDosVecesNoDuplica)
{
    TCita c;
    c.inicio = T(3, 9, 9, 30);
    c.finish = T(3, 9, 10, 15);
    c.caption = QString::fromUtf8("Visita al piso 2º B");
    c.location = QStringLiteral("TASACION");
    c.mensage = QString(2995, QLatin1Char('x'));
    c.options |= OpcionRecordatorio;
    c.reminderMinutes = 30;
    GrabaCita(c, UsuarioAgenda());
    TCita dia;
    dia.inicio = T(3, 12, 0);
    dia.finish = T(3, 14, 0);                     // 12 and 13 March
    dia.options |= OpcionTodoElDia;
    dia.caption = QStringLiteral("CONGRESO");
    dia.state = 0;
    GrabaCita(dia, UsuarioAgenda());
    TCita serie;
    serie.inicio = T(3, 2, 8);
    serie.finish = T(3, 2, 8, 30);
    serie.caption = QStringLiteral("CAFE");
    serie.tipe = TipoSerie;
    serie.recurrenceInfo = AnadeExcepcion(QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=MO,TH;COUNT=8"), T(3, 5, 8));
    GrabaCita(serie, UsuarioAgenda());
    UsuarioActual = QStringLiteral("LUIS");
    Cita(T(3, 9, 9), 60, QStringLiteral("DE LUIS"));
    UsuarioActual = QStringLiteral("ANA");

    const QString f = Fichero("agenda.ics");
    const TResultadoIcs r = ExportaIcs(f, UsuarioAgenda());
    EXPECT_EQ(r.anadidas, 3);
    QStringList lineas = Python(QStringLiteral("lee_ics.py"), {f});
    lineas.sort();
    ASSERT_EQ(lineas.size(), 3) << lineas.join(QLatin1Char('\n')).toStdString();
    // Each appointment keeps the UID it was given.
    const QStringList uids = [&] {
        QStringList l;
        for (const QString &x : lineas)
            l << x.section(QLatin1Char('|'), 0, 0);
        return l;
    }();
    QStringList guardados;
    for (const TCita &x : LeeCitas(UsuarioAgenda()))
        guardados << x.syncId;
    for (const QString &u : uids)
        EXPECT_TRUE(guardados.contains(u)) << u.toStdString();
    EXPECT_EQ(QSet<QString>(uids.begin(), uids.end()).size(), 3);
    const auto campos = [&](const char *asunto) {
        for (const QString &x : lineas)
            if (x.section(QLatin1Char('|'), 1, 1) == QString::fromUtf8(asunto))
                return x.split(QLatin1Char('|')).mid(1);
        return QStringList();
    };
    EXPECT_EQ(campos("CAFE"), (QStringList{"CAFE", "", "20260302T080000", "20260302T083000", "FREQ=WEEKLY;COUNT=8;BYDAY=MO,TH",
                                           "20260305T080000", "-", "OPAQUE", "0"}));
    EXPECT_EQ(campos("CONGRESO"), (QStringList{"CONGRESO", "", "20260312", "20260314", "-", "-", "-", "TRANSPARENT", "0"}));
    EXPECT_EQ(campos("Visita al piso 2º B"), (QStringList{QString::fromUtf8("Visita al piso 2º B"), "TASACION", "20260309T093000",
                                                         "20260309T101500", "-", "-", "30", "OPAQUE", "2995"}));

    // Again, with an appointment changed and one new: one event more, the changed one updated.
    TCita cambiada = *LeeCita(c.id);
    cambiada.caption = QStringLiteral("VISITA CAMBIADA");
    GrabaCita(cambiada, UsuarioAgenda());
    Cita(T(3, 20, 17), 45, QStringLiteral("NUEVA"));
    const TResultadoIcs otra = ExportaIcs(f, UsuarioAgenda());
    EXPECT_EQ(otra.actualizadas, 3);
    EXPECT_EQ(otra.anadidas, 1);
    lineas = Python(QStringLiteral("lee_ics.py"), {f});
    EXPECT_EQ(lineas.size(), 4);
    EXPECT_TRUE(lineas.join(QLatin1Char('\n')).contains(QStringLiteral("VISITA CAMBIADA")));
    EXPECT_FALSE(lineas.join(QLatin1Char('\n')).contains(QStringLiteral("Visita al piso")));

    // Loading its own file back adds nothing and changes nothing.
    const int antes = Filas();
    const TResultadoIcs carga = CargaIcs(f, UsuarioAgenda());
    EXPECT_EQ(carga.anadidas, 0);
    EXPECT_EQ(carga.actualizadas, 4);
    EXPECT_EQ(Filas(), antes);
    EXPECT_EQ(LeeCita(c.id)->mensage.size(), 2995);
    const auto ocurrencias = [](const TCita &c) {
        return ExpandeRepeticion(c.recurrenceInfo, c.inicio, T(1, 1, 0), T(12, 31, 0));
    };
    EXPECT_EQ(ocurrencias(*LeeCita(serie.id)), ocurrencias(serie));
    EXPECT_EQ(ocurrencias(serie).size(), 7);
    EXPECT_EQ(LeeCita(dia.id)->finish, T(3, 14, 0));
}

TEST_F(CalendarioIcs, UnCalendarioAjenoEntraUnaVezYNadaSeBorra)
{
    const QString f = Fichero("escritorio.ics");
    Escribe(f, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Otro//ES\r\n"
               "BEGIN:VEVENT\r\nUID:zona@otro\r\nDTSTAMP:20260101T000000Z\r\n"
               "DTSTART;TZID=America/New_York:20260310T090000\r\nDTEND;TZID=America/New_York:20260310T100000\r\n"
               "SUMMARY:Llamada a Nueva York\r\nLOCATION:TELEFONO\r\n"
               "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT10M\r\nDESCRIPTION:x\r\nEND:VALARM\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:utc@otro\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260311T080000Z\r\n"
               "DURATION:PT90M\r\nSUMMARY:En UTC\r\nTRANSP:TRANSPARENT\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:dia@otro\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20260319\r\n"
               "SUMMARY:Fiesta\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:serie@otro\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260302T180000\r\n"
               "DTEND:20260302T190000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nEXDATE:20260309T180000\r\nSUMMARY:Clase\r\n"
               "DESCRIPTION:Línea uno\\nLínea dos\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:serie@otro\r\nRECURRENCE-ID:20260316T180000\r\nDTSTAMP:20260101T000000Z\r\n"
               "DTSTART:20260316T200000\r\nDTEND:20260316T210000\r\nSUMMARY:Clase cambiada\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    const TCita propia = Cita(T(3, 25, 9), 30, QStringLiteral("SOLO EN LA AGENDA"));
    const TResultadoIcs r = CargaIcs(f, UsuarioAgenda());
    EXPECT_EQ(r.anadidas, 5);
    const int filas = Filas();
    EXPECT_EQ(CargaIcs(f, UsuarioAgenda()).anadidas, 0);
    EXPECT_EQ(Filas(), filas);

    std::map<QString, TCita> porUid;
    for (const TCita &c : LeeCitas(UsuarioAgenda()))
        porUid[c.syncId] = c;
    ASSERT_EQ(porUid.size(), 6u);                 // the agenda's own one has no UID yet
    const QTimeZone nuevaYork(QByteArray("America/New_York"));
    EXPECT_EQ(porUid["zona@otro"].inicio, QDateTime(QDate(2026, 3, 10), QTime(9, 0), nuevaYork).toLocalTime());
    EXPECT_EQ(porUid["zona@otro"].location, "TELEFONO");
    EXPECT_TRUE(porUid["zona@otro"].recordatorio());
    EXPECT_EQ(porUid["zona@otro"].reminderMinutes, 10);
    EXPECT_EQ(porUid["zona@otro"].codUsuario, "ANA");
    EXPECT_EQ(porUid["utc@otro"].inicio, QDateTime(QDate(2026, 3, 11), QTime(8, 0), QTimeZone::utc()).toLocalTime());
    EXPECT_EQ(porUid["utc@otro"].inicio.secsTo(porUid["utc@otro"].finish), 90 * 60);
    EXPECT_EQ(porUid["utc@otro"].state, 0);
    EXPECT_TRUE(porUid["dia@otro"].todoElDia());
    EXPECT_EQ(porUid["dia@otro"].finish, T(3, 20, 0));
    EXPECT_EQ(porUid["serie@otro"].mensage, QString::fromUtf8("Línea uno\nLínea dos"));
    QStringList dias;
    // The occurrence of the 16th replaced by an event of its own shows once, at its new time.
    for (const ui::SchedulerEvent &e : OcurrenciasCitas({porUid["serie@otro"], porUid["serie@otro#20260316T180000"]},
                                                        QDate(2026, 3, 1), QDate(2026, 4, 30)))
        dias << e.start.toString(QStringLiteral("dd HH:mm"));
    dias.sort();
    EXPECT_EQ(dias, (QStringList{"02 18:00", "16 20:00", "23 18:00"}));

    // Exported over the same file: its five events are updated, the agenda's own one added, none lost.
    const TResultadoIcs e = ExportaIcs(f, UsuarioAgenda());
    EXPECT_EQ(e.actualizadas, 5);
    EXPECT_EQ(e.anadidas, 1);
    EXPECT_EQ(Python(QStringLiteral("lee_ics.py"), {f}).size(), 6);
    EXPECT_TRUE(LeeCita(propia.id).has_value());

    // Another user loading the file has rows of his own; Ana's stay hers.
    UsuarioActual = QStringLiteral("LUIS");
    EXPECT_EQ(CargaIcs(f, UsuarioAgenda()).anadidas, 6);
    EXPECT_EQ(LeeCitas(QStringLiteral("ANA")).size(), 6u);
    EXPECT_EQ(LeeCitas(QStringLiteral("LUIS")).size(), 6u);
}

TEST_F(CalendarioIcs, UnFicheroQueNoEsUnCalendarioNoCambiaNada)
{
    const QString f = Fichero("malo.ics");
    Escribe(f, "esto no es un calendario");
    const int antes = Filas();
    EXPECT_THROW(CargaIcs(f, UsuarioAgenda()), std::runtime_error);
    EXPECT_THROW(CargaIcs(Fichero("no-existe.ics"), UsuarioAgenda()), std::runtime_error);
    EXPECT_THROW(ExportaIcs(f, UsuarioAgenda()), std::runtime_error);
    EXPECT_EQ(Filas(), antes);
}

// Events the agenda cannot hold (the database's years end with 9999) are named and left out; the
// others, before and after them in the file, all come in.
TEST_F(CalendarioIcs, UnEventoMasAllaDe9999SeNombraYElRestoEntra)
{
    const QString f = Fichero("lejano.ics");
    Escribe(f, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Otro//ES\r\n"
               "BEGIN:VEVENT\r\nUID:antes@otro\r\nDTSTART:20260310T090000\r\nDTEND:20260310T100000\r\n"
               "SUMMARY:Antes\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:lejos@otro\r\nDTSTART:99991231T230000\r\nDURATION:P2D\r\n"
               "SUMMARY:Fin del mundo\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:aviso@otro\r\nDTSTART;VALUE=DATE:00010101\r\nSUMMARY:Año uno\r\n"
               "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P1D\r\nDESCRIPTION:x\r\nEND:VALARM\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:despues@otro\r\nDTSTART:20260311T090000\r\nDTEND:20260311T100000\r\n"
               "SUMMARY:Después\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    const int antes = Filas();
    const TResultadoIcs r = CargaIcs(f, UsuarioAgenda());
    EXPECT_EQ(r.anadidas, 2);
    EXPECT_EQ(Filas(), antes + 2);
    EXPECT_EQ(r.rechazadas.join(u'|').toStdString(), "«Fin del mundo»: termina el 02/01/10000, fuera de los años 1 a 9999|"
                                                     "«Año uno»: su aviso cae fuera de los años 1 a 9999");
    EXPECT_EQ(TextoCargaIcs(r).toStdString(),
              (QStringLiteral("Citas añadidas: 2. Citas actualizadas: 0. Citas no cargadas: 2: ") + r.rechazadas.join(QStringLiteral("; "))
               + u'.')
                  .toStdString());
    QStringList asuntos;
    for (const TCita &c : LeeCitas(UsuarioAgenda()))
        asuntos << c.caption;
    EXPECT_TRUE(asuntos.contains(QStringLiteral("Antes")) && asuntos.contains(QStringLiteral("Después"))) << asuntos.join(u',').toStdString();
}
