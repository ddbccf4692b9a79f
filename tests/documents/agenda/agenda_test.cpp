// The agenda's rows: keys from the one series the contracts share, each user's own rows, the subject
// and message kept to their columns, occurrences and their deletes, the contracts' reminders in the
// agenda of the user who saved them, settings, conflicts, free time, reminders and the listing's bounds.
#include <gtest/gtest.h>

#include <set>

#include "core/base/moduloDatos.h"
#include "db/error.h"
#include "documents/agenda/recordatorios.h"
#include "documents/agenda/recurrencia.h"
#include "masterdata/proveedores/contratos.h"
#include "prueba_agenda.h"

namespace {

class AgendaDatos : public PruebaAgenda
{
protected:
    // A weekly series of the user logged in from Monday 2 March 2026, 9 to 10, saved.
    TCita Serie(int veces)
    {
        TCita s;
        s.inicio = T(3, 2, 9);
        s.finish = T(3, 2, 10);
        s.caption = QStringLiteral("REUNION");
        s.tipe = TipoSerie;
        TRepeticion r;
        r.diasSemana = {1};
        r.veces = veces;
        s.recurrenceInfo = TextoRegla(r);
        GrabaCita(s, UsuarioAgenda());
        return s;
    }
};

} // namespace

TEST_F(AgendaDatos, CodagendaYSpcodagendaSacanSusClavesDeUnaSolaSerie)
{
    std::set<int> claves;
    for (int i = 0; i < 6; ++i) {
        const char *procedimiento = i % 2 ? "select codigo from spcodagenda" : "select codigo from codagenda";
        EXPECT_TRUE(claves.insert(entorno.Entero(QString::fromLatin1(procedimiento))).second) << i;
    }
    // One series: each key is the one after the last, whichever of the two gave it.
    EXPECT_EQ(*claves.rbegin() - *claves.begin(), 5);
    // A row loaded with the next key is stepped over by both.
    const int siguiente = *claves.rbegin() + 1;
    entorno.Ejecuta(QStringLiteral("insert into agendax (id, caption, codusuario) values (%1, 'X', 'ANA')").arg(siguiente));
    EXPECT_EQ(entorno.Entero(QStringLiteral("select codigo from spcodagenda")), siguiente + 1);
}

TEST_F(AgendaDatos, UnaCitaNuevaEsDelUsuarioYGuardaAsuntoYMensajeEnterosHastaSusColumnas)
{
    TCita c;
    c.inicio = T(3, 9, 9);
    c.finish = T(3, 9, 10);
    c.caption = QString(250, QLatin1Char('A'));
    c.mensage = QString(LargoMensajeEditor, QLatin1Char('m'));
    c.location = QStringLiteral("VISITA");
    UsuarioActual = QStringLiteral("  ANA  ");
    const int id = GrabaCita(c, UsuarioAgenda());
    EXPECT_GT(id, 0);
    const auto leida = LeeCita(id);
    ASSERT_TRUE(leida);
    EXPECT_EQ(leida->codUsuario, "ANA");
    EXPECT_EQ(leida->caption.size(), LargoAsunto);
    EXPECT_EQ(leida->mensage.size(), LargoMensajeEditor);       // never cut to 200
    EXPECT_EQ(leida->inicio, c.inicio);
    EXPECT_EQ(entorno.Entero(QStringLiteral("select count(*) from agendax where id = %1 and actualstart = inicio"
                                            " and actualfinish = finish and recurrenceindex = -1").arg(id)), 1);
    // A change keeps the key and the owner; the message takes the column whole.
    TCita cambio = *leida;
    cambio.mensage = QString(3100, QLatin1Char('z'));
    UsuarioActual = QStringLiteral("LUIS");
    EXPECT_EQ(GrabaCita(cambio, UsuarioAgenda()), id);
    EXPECT_EQ(LeeCita(id)->mensage.size(), LargoMensajeColumna);
    EXPECT_EQ(LeeCita(id)->codUsuario, "ANA");
    // With no users the agenda is TODOS'.
    UsuarioActual.clear();
    EXPECT_EQ(UsuarioAgenda(), "TODOS");
}

TEST_F(AgendaDatos, CadaUsuarioVeSoloSusCitasYLasDeLosContratosQueGrabo)
{
    Cita(T(3, 9, 9), 30, QStringLiteral("DE ANA"));
    UsuarioActual = QStringLiteral("LUIS");
    Cita(T(3, 9, 11), 30, QStringLiteral("DE LUIS"));
    // The contracts window, saving as LUIS, writes his notice reminder.
    TAvisoContrato aviso;
    aviso.contrato = 77;
    aviso.preAviso = QDate(2026, 3, 12);
    aviso.titulo = QStringLiteral("MANTENIMIENTO ASCENSOR ") + QString(250, QLatin1Char('.'));
    aviso.finca = QStringLiteral("EDIFICIO SOL");
    aviso.inmueble = QStringLiteral("1 A");
    aviso.usuario = UsuarioActual;
    GrabaAvisoContrato(aviso);
    dm->transacion.CommitRetaining();

    const auto asuntos = [](const QString &usuario) {
        QStringList l;
        for (const ui::SchedulerEvent &e : OcurrenciasCitas(LeeCitas(usuario), QDate(2026, 3, 1), QDate(2026, 3, 31)))
            l << e.caption.trimmed();
        l.sort();
        return l;
    };
    EXPECT_EQ(asuntos(QStringLiteral("ANA")), QStringList{"DE ANA"});
    EXPECT_EQ(asuntos(QStringLiteral("LUIS")),
              (QStringList{"Contrato a punto de vencer, finca : EDIFICIO SOL ( 1 A )", "DE LUIS"}));
    // The reminder is on its day at 09:36, editable, and due from the start of that day.
    const std::vector<TCita> deLuis = LeeCitas(QStringLiteral("LUIS"));
    const auto it = std::find_if(deLuis.begin(), deLuis.end(), [](const TCita &c) { return c.codContrato.toInt() == 77; });
    ASSERT_NE(it, deLuis.end());
    EXPECT_EQ(it->inicio, T(3, 12, 9, 36));
    EXPECT_EQ(it->mensage, aviso.titulo);         // the whole title, not its first 200 characters
    EXPECT_TRUE(it->editable());
    EXPECT_TRUE(it->recordatorio());
    EXPECT_EQ(EtiquetaDeColor(it->labelColor), 0);
    EXPECT_FALSE(ColorDeEtiqueta(it->labelColor).isValid());
    EXPECT_EQ(RecordatoriosVencidos(deLuis, T(3, 11, 23, 59)).size(), 0u);
    const auto vencidos = RecordatoriosVencidos(deLuis, T(3, 12, 0, 1));
    ASSERT_EQ(vencidos.size(), 1u);
    EXPECT_EQ(vencidos[0].id, it->id);
    // Saving it in the agenda keeps what the contract wrote that the agenda does not show.
    TCita editada = *it;
    editada.caption += QStringLiteral("!");
    GrabaCita(editada, UsuarioAgenda());
    EXPECT_EQ(entorno.Entero(QStringLiteral("select cod_contrato from agendax where id = %1").arg(it->id)), 77);
    // Dismissed, it is due no more.
    DescartaRecordatorio(*it, it->inicio);
    EXPECT_TRUE(RecordatoriosVencidos(LeeCitas(QStringLiteral("LUIS")), T(3, 13, 0)).empty());
}

TEST_F(AgendaDatos, UnaSerieMuestraSusOcurrenciasYSeBorraUnaOLaSerie)
{
    const TCita s = Serie(5);                    // Mondays, 5 times
    EXPECT_EQ(entorno.Entero(QStringLiteral("select count(*) from agendax where id = %1 and actualfinish = '2026-03-30 10:00'")
                                 .arg(s.id)), 1);
    const auto dias = [] {
        QList<int> l;
        for (const ui::SchedulerEvent &e : OcurrenciasCitas(LeeCitas(QStringLiteral("ANA")), QDate(2026, 3, 1), QDate(2026, 4, 30)))
            l << e.start.date().day() * (e.recurring() ? 1 : -1);
        std::sort(l.begin(), l.end());
        return l;
    };
    EXPECT_EQ(dias(), (QList<int>{2, 9, 16, 23, 30}));
    // One occurrence out; another moved on its own: a row of its own in the series' place.
    BorraOcurrencia(*LeeCita(s.id), T(3, 9, 9));
    TCita cambio = *LeeCita(s.id);
    cambio.inicio = T(3, 17, 12);
    cambio.finish = T(3, 17, 13);
    const int suelta = GrabaOcurrenciaCambiada(*LeeCita(s.id), T(3, 16, 9), cambio, UsuarioAgenda());
    EXPECT_EQ(dias(), (QList<int>{-17, 2, 23, 30}));
    const auto fila = LeeCita(suelta);
    EXPECT_EQ(fila->tipe, TipoOcurrenciaCambiada);
    EXPECT_EQ(fila->parentId.toInt(), s.id);
    EXPECT_EQ(fila->recurrenceIndex, 2);
    // A series whose rule cannot be read still shows, once.
    entorno.Ejecuta(QStringLiteral("insert into agendax (id, tipe, inicio, finish, options, caption, recurrenceinfo, codusuario)"
                                   " values (-5, 1, '2026-04-06 09:00', '2026-04-06 10:00', 2, 'ROTA', 'RRULE:NADA', 'ANA')"));
    EXPECT_EQ(dias(), (QList<int>{-17, -6, 2, 23, 30}));
    entorno.Ejecuta(QStringLiteral("delete from agendax where id = -5"));
    // The series goes with its changed occurrence.
    BorraCita(s.id);
    EXPECT_TRUE(dias().isEmpty());
}

// A series whose own delete is refused keeps its changed occurrence: the two deletes go together.
TEST_F(AgendaDatos, UnBorradoRehusadoDejaLaSerieConSuOcurrenciaCambiada)
{
    const TCita s = Serie(3);
    TCita cambio = *LeeCita(s.id);
    cambio.inicio = T(3, 10, 12);
    cambio.finish = T(3, 10, 13);
    GrabaOcurrenciaCambiada(*LeeCita(s.id), T(3, 9, 9), cambio, UsuarioAgenda());
    entorno.Ejecuta(QStringLiteral("CREATE EXCEPTION PRUEBA_RECHAZO 'rechazado por la prueba'"));
    entorno.Ejecuta(QStringLiteral("CREATE TRIGGER PRUEBA_NO_BORRA FOR AGENDAX BEFORE DELETE AS BEGIN "
                                   "IF (OLD.TIPE <> 3) THEN EXCEPTION PRUEBA_RECHAZO; END"));
    const QString ocurrencias = QStringLiteral("select count(*) from agendax where parentid = %1 and tipe = 3").arg(s.id);
    ASSERT_EQ(entorno.Entero(ocurrencias), 1);
    EXPECT_THROW(BorraCita(s.id), db::Error);
    dm->transacion.CommitRetaining();
    EXPECT_EQ(entorno.Entero(ocurrencias), 1);
    EXPECT_EQ(entorno.Entero(QStringLiteral("select count(*) from agendax where id = %1").arg(s.id)), 1);
}

TEST(AgendaConfiguracion, SabadoYDomingoDecidenLosDiasLaborables)
{
    const struct { bool sabado, domingo; QSet<int> dias; } casos[] = {
        {false, false, {1, 2, 3, 4, 5}},
        {true, false, {1, 2, 3, 4, 5, 6}},
        {true, true, {1, 2, 3, 4, 5, 6, 7}},
        {false, true, {1, 2, 3, 4, 5}},        // Saturday unticked stays off, whatever the days were
    };
    for (const auto &c : casos)
        EXPECT_EQ(DiasLaborables(c.sabado, c.domingo), c.dias) << c.sabado << c.domingo;
    EXPECT_EQ(HoraDeTexto(QStringLiteral("08:15")), QTime(8, 15));
    EXPECT_EQ(HoraDeTexto(QStringLiteral("24:00")), QTime(23, 59, 59));
    EXPECT_FALSE(HoraDeTexto(QStringLiteral("8 y media")).isValid());
}

TEST_F(AgendaDatos, LaFilaDeConfiguracionVieneSembrada)
{
    const TConfiguracionAgenda c = LeeConfiguracionAgenda();
    EXPECT_FALSE(c.sabado);
    EXPECT_FALSE(c.domingo);
    EXPECT_EQ(c.horaInicio, QTime(8, 0));
    EXPECT_EQ(c.horaFin, QTime(20, 0));
    EXPECT_EQ(c.intervalo, 30);
    EXPECT_EQ(c.intervaloCitas, 30);
    EXPECT_EQ(entorno.Entero(QStringLiteral("select count(*) from agenda_configuracion where lunes = 'S' and martes = 'S'"
                                            " and miercoles = 'S' and jueves = 'S' and viernes = 'S'")), 1);
}

TEST_F(AgendaDatos, ConflictosYHoraLibre)
{
    Cita(T(3, 9, 9), 60);
    Cita(T(3, 9, 10, 30), 60);
    TCita libre;
    libre.inicio = T(3, 9, 12);
    libre.finish = T(3, 9, 13);
    libre.state = 0;                              // shown as free: never in the way
    GrabaCita(libre, UsuarioAgenda());
    const std::vector<TCita> citas = LeeCitas(UsuarioAgenda());
    EXPECT_EQ(CitasEnConflicto(citas, 0, T(3, 9, 9, 30), T(3, 9, 10)).size(), 1u);
    EXPECT_EQ(CitasEnConflicto(citas, 0, T(3, 9, 9, 30), T(3, 9, 11)).size(), 2u);
    EXPECT_TRUE(CitasEnConflicto(citas, 0, T(3, 9, 10), T(3, 9, 10, 30)).empty());   // ends as the next starts
    EXPECT_TRUE(CitasEnConflicto(citas, 0, T(3, 9, 12), T(3, 9, 13)).empty());
    EXPECT_TRUE(CitasEnConflicto(citas, citas[0].id, citas[0].inicio, citas[0].finish).empty());

    ui::WorkTime trabajo;
    trabajo.start = QTime(9, 0);
    trabajo.finish = QTime(12, 0);
    // An hour after 09:00 fits nowhere before 12:00 that day (10:00 runs into 10:30): the next working day.
    EXPECT_EQ(BuscaHoraLibre(citas, 0, T(3, 9, 9), 3600, trabajo, 30), T(3, 10, 9));    // next working day
    EXPECT_EQ(BuscaHoraLibre(citas, 0, T(3, 9, 9), 1800, trabajo, 30), T(3, 9, 10));
    EXPECT_EQ(BuscaHoraLibre(citas, 0, T(3, 13, 11, 50), 1800, trabajo, 30), T(3, 16, 9));  // Friday late: Monday
    trabajo.days.clear();
    EXPECT_FALSE(BuscaHoraLibre(citas, 0, T(3, 9, 9), 1800, trabajo, 30));
}

TEST(AgendaListado, LimitesDeLasFechas)
{
    const QDate hoy(2026, 12, 17);
    const struct { QDate desde, hasta; QDateTime a, b; } casos[] = {
        {{}, {}, QDateTime(QDate(1900, 1, 1), QTime(0, 0)), QDateTime(hoy.addDays(18250), QTime(23, 59))},
        {QDate(2026, 3, 1), {}, QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(hoy.addDays(18250), QTime(23, 59))},
        {QDate(2026, 3, 1), QDate(2026, 3, 31), QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 31), QTime(23, 59))},
    };
    for (const auto &c : casos) {
        const auto [a, b] = LimitesListadoAgenda(c.desde, c.hasta, hoy);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
    }
}

TEST_F(AgendaDatos, RecordatoriosDeCitasYDeSeries)
{
    TCita c;
    c.inicio = T(3, 9, 10);
    c.finish = T(3, 9, 11);
    c.options |= OpcionRecordatorio;
    c.reminderMinutes = 15;
    GrabaCita(c, UsuarioAgenda());                // due at 09:45
    TCita s;
    s.inicio = T(3, 2, 8);
    s.finish = T(3, 2, 9);
    s.tipe = TipoSerie;
    s.recurrenceInfo = QStringLiteral("RRULE:FREQ=DAILY;COUNT=3");
    s.options |= OpcionRecordatorio;
    s.reminderMinutes = 60;
    GrabaCita(s, UsuarioAgenda());
    auto vencidos = [] (const QDateTime &ahora) { return RecordatoriosVencidos(LeeCitas(UsuarioAgenda()), ahora); };
    EXPECT_TRUE(vencidos(T(3, 2, 6, 59)).empty());
    ASSERT_EQ(vencidos(T(3, 2, 7)).size(), 1u);
    // Dismissing a series' reminder moves it to the next occurrence, then the last switches it off.
    DescartaRecordatorio(*LeeCita(s.id), T(3, 2, 8));
    EXPECT_TRUE(vencidos(T(3, 3, 6, 59)).empty());
    ASSERT_EQ(vencidos(T(3, 3, 7)).size(), 1u);
    EXPECT_EQ(vencidos(T(3, 3, 7))[0].ocurrencia, T(3, 3, 8));
    DescartaRecordatorio(*LeeCita(s.id), T(3, 3, 8));
    DescartaRecordatorio(*LeeCita(s.id), T(3, 4, 8));
    EXPECT_FALSE(LeeCita(s.id)->recordatorio());
    // Postponed: due again ten minutes later.
    ASSERT_EQ(vencidos(T(3, 9, 9, 45)).size(), 1u);
    PosponeRecordatorio(c.id, 10, T(3, 9, 9, 46));
    EXPECT_TRUE(vencidos(T(3, 9, 9, 50)).empty());
    EXPECT_EQ(vencidos(T(3, 9, 9, 56)).size(), 1u);
}
