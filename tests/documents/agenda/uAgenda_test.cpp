// The agenda's windows: a new appointment's length whatever the time scale, the appointment types in
// the editor, its captions and questions, the settings window's refusal and its effect on an open
// agenda, the listing, and a picture of every view.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/arranque/ventanasHijas.h"
#include "core/ventanas/ficha.h"
#include "documents/agenda/recordatorios.h"
#include "documents/agenda/recurrencia.h"
#include "documents/agenda/uAgenda.h"
#include "documents/agenda/uConfiguraAgenda.h"
#include "documents/agenda/uEditorCita.h"
#include "documents/agenda/uListAgenda.h"
#include "documents/agenda/uRecordatorios.h"
#include "documents/agenda/uRepeticion.h"
#include "platform/report/herramientas_pdf.h"
#include "prueba_agenda.h"
#include "support/modal.h"
#include "ui/dateedit.h"

namespace {

// Windows run here against the private database of PruebaAgenda, with ANA logged in. Messages the
// code shows must be scripted with a GuionMensajes inside the test, because one that reaches
// sinGuion fails the test at TearDown. So closing an editor without a script also checks that it
// asked nothing.
class VentanasAgenda : public PruebaAgenda
{
protected:
    // The base class and its members are built before this body runs, so entorno can already take
    // SQL. Emptying the table first makes the catalog exactly these two types, which the editor
    // test relies on when it counts the entries of the list.
    VentanasAgenda()
    {
        entorno.Ejecuta(QStringLiteral("delete from tipos_visitas"));
        entorno.Ejecuta(QStringLiteral("insert into tipos_visitas (codigo, descripcion) values (1, 'VISITA PISO')"));
        entorno.Ejecuta(QStringLiteral("insert into tipos_visitas (codigo, descripcion) values (2, 'LLAMADA')"));
    }
    // Tests put functions here, and one of them captures a local window by reference. That window
    // dies with the test body, so the global must be emptied before another test can call it.
    ~VentanasAgenda() override { VentanasHijas = nullptr; }
    // 16:00 to 17:00 on 2, 3 and 4 March.
    TCita Serie()
    {
        TCita s;
        // Start and finish describe the first occurrence, and COUNT=3 includes it: the 2nd, 3rd
        // and 4th. One row holds the whole series, and callers use the id in the returned copy to
        // read it again.
        s.inicio = T(3, 2, 16);
        s.finish = T(3, 2, 17);
        s.tipe = TipoSerie;
        s.recurrenceInfo = QStringLiteral("RRULE:FREQ=DAILY;COUNT=3");
        GrabaCita(s, UsuarioAgenda());
        return s;
    }
    // The editor over `cita` as the agenda opens it, shown.
    std::unique_ptr<TfrmEditorCita> Editor(const TCita &cita, int intervaloCitas = 30)
    {
        auto e = std::make_unique<TfrmEditorCita>();
        // The empty second argument means no particular occurrence of a series is being edited.
        // The appointments are read at the moment of the call, so anything the conflict check
        // should see must be saved before. FormShow is called directly without making the window
        // visible; tests that depend on visibility call show() themselves.
        e->Carga(cita, {}, intervaloCitas, LeeCitas(UsuarioAgenda()), ui::WorkTime{}, 30);
        e->FormShow();
        return e;
    }
};

} // namespace

TEST_F(VentanasAgenda, UnaCitaNuevaDuraLoConfiguradoSeaCualSeaLaEscala)
{
    TfrmAgenda agenda;
    for (int escala : {5, 15, 30, 60}) {
        // The scale changes on each turn while the appointment length stays at 45. abrirAgenda
        // comes after the update because that is where the open agenda takes the new settings.
        entorno.Ejecuta(QStringLiteral("update agenda_configuracion set intervalo = %1, intervalo_citas = 45").arg(escala));
        agenda.abrirAgenda();
        EXPECT_EQ(agenda.Planificador->TimeScale(), escala);
        // The selection is exactly one slot of the current scale, 5 to 60 minutes. The expected
        // end is 09:45 every time, so neither the scale nor the end of the selection may decide
        // the length.
        agenda.Planificador->SelectSpan(T(3, 9, 9), T(3, 9, 9).addSecs(escala * 60));
        QDateTime inicio, fin;
        // The handler has to be registered before NuevaCita, which does not return until the
        // editor is closed. The values are copied out because the editor cannot be relied on after
        // that. Closing it untouched must raise no question.
        AlAbrirse<TfrmEditorCita>([&](TfrmEditorCita *e) {
            inicio = e->LeeControles().inicio;
            fin = e->LeeControles().finish;
            e->close();
        });
        agenda.NuevaCita(false, false);
        EXPECT_EQ(inicio, T(3, 9, 9)) << escala;
        EXPECT_EQ(fin, T(3, 9, 9, 45)) << escala;
    }
    // A saved appointment keeps its finish; moving its start takes the end along.
    const TCita guardada = Cita(T(3, 9, 9), 120);
    // The 120 minutes saved win over the 45 configured. Moving the start keeps the length: 09:00
    // to 10:30 takes the end from 11:00 to 12:30, and changing the day carries the end to the
    // 10th. Changing the end alone leaves the start at 10:30, so the length becomes two and a half
    // hours.
    auto e = Editor(guardada, 45);
    EXPECT_EQ(e->LeeControles().finish, T(3, 9, 11));
    e->teInicio->setTime(QTime(10, 30));
    EXPECT_EQ(e->LeeControles().finish, T(3, 9, 12, 30));
    e->deInicio->setDate(QDate(2026, 3, 10));
    EXPECT_EQ(e->LeeControles().finish, T(3, 10, 12, 30));
    e->teFin->setTime(QTime(13, 0));
    EXPECT_EQ(e->LeeControles().inicio, T(3, 10, 10, 30));
}

TEST_F(VentanasAgenda, ElTipoSeEligeEntreLosDeTiposVisitasYElGuardadoSeConserva)
{
    TCita c = Cita(T(3, 9, 9), 30);
    // The stored text differs from the catalog in case and in the spaces around it. It must still
    // select VISITA PISO, and that match alone must not count as a change, or merely opening and
    // closing the editor would ask about saving.
    c.location = QStringLiteral("  visita piso ");
    GrabaCita(c, UsuarioAgenda());
    auto e = Editor(*LeeCita(c.id));
    EXPECT_EQ(e->teLocation->currentText(), "VISITA PISO");
    EXPECT_EQ(e->teLocation->count(), 2);
    EXPECT_FALSE(e->teLocation->isEditable());
    EXPECT_FALSE(e->Modificada());
    EXPECT_EQ(e->windowTitle(), "Alta y modificaciones de citas");

    // A type no longer in the catalog is kept when the list is not touched.
    c.location = QStringLiteral("ANTIGUO");
    GrabaCita(c, UsuarioAgenda());
    e = Editor(*LeeCita(c.id));
    // Index -1 means no entry is selected. Graba must then write back the stored type instead of
    // the empty selection, even though another field has changed.
    EXPECT_EQ(e->teLocation->currentIndex(), -1);
    e->edAsunto->setText(QStringLiteral("OTRO ASUNTO"));
    ASSERT_TRUE(e->Graba());
    EXPECT_EQ(LeeCita(c.id)->location, "ANTIGUO");
    EXPECT_EQ(LeeCita(c.id)->caption, "OTRO ASUNTO");

    // Types added meanwhile show when the label list drops down; choosing one marks the change.
    entorno.Ejecuta(QStringLiteral("insert into tipos_visitas (codigo, descripcion) values (3, 'FIRMA')"));
    e = Editor(*LeeCita(c.id));
    e->icbLabelPropertiesPopup();
    // FIRMA has the highest code and still comes first, so positions in the list do not follow
    // ascending codes. The row still holds ANTIGUO at this point, so the type read back below can
    // only come from this choice.
    EXPECT_EQ(e->teLocation->findText(QStringLiteral("FIRMA")), 0);
    e->teLocation->setCurrentIndex(0);
    EXPECT_TRUE(e->Modificada());
    ASSERT_TRUE(e->Graba());
    EXPECT_EQ(LeeCita(c.id)->location, "FIRMA");
}

TEST_F(VentanasAgenda, ElEditorGuardaElMensajeHasta2995YPreguntaAlCerrarConCambios)
{
    const TCita c = Cita(T(3, 9, 9), 30);
    auto e = Editor(*LeeCita(c.id));
    // The text is set from code, not typed, so the limit has to hold for any way of filling the
    // box: of 3100 characters, LargoMensajeEditor remain, and the same number must come back from
    // the database.
    e->meMensaje->setPlainText(QString(3100, QLatin1Char('q')));
    EXPECT_EQ(e->meMensaje->toPlainText().size(), LargoMensajeEditor);
    // The row stores the label's colour, not its position. The check after saving goes the whole
    // way round: entry 5 to a colour, the colour back to a position, and that position to the name
    // Urgente.
    e->icbLabel->setCurrentIndex(5);
    // Editor() leaves the window hidden. Without this call isVisible() would be false from the
    // start, and the later check that the editor closed would prove nothing.
    e->show();
    {
        // The question closed without an answer keeps the editor open and saves nothing.
        GuionMensajes guion({kCerrada});
        e->close();
        EXPECT_TRUE(e->isVisible());
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "Desea grabar los cambios?");
    }
    {
        // The unanswered question left the changes pending, so closing again asks again, and this
        // time Yes saves before the window goes.
        GuionMensajes guion({kSi});
        e->close();
        EXPECT_FALSE(e->isVisible());
    }
    const TCita leida = *LeeCita(c.id);
    EXPECT_EQ(leida.mensage.size(), LargoMensajeEditor);
    EXPECT_EQ(EtiquetasCita()[std::size_t(EtiquetaDeColor(leida.labelColor))].nombre, "Urgente");

    // No closes without saving.
    e = Editor(leida);
    e->edAsunto->setText(QStringLiteral("NO SE GUARDA"));
    e->show();
    GuionMensajes guion({kNo});
    e->close();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(LeeCita(c.id)->caption, "CITA");
}

TEST_F(VentanasAgenda, LecturaConflictoYBorradoDeUnaOcurrencia)
{
    TCita soloVer = Cita(T(3, 9, 9), 60, QStringLiteral("HISTORICA"));
    // Clearing the option bit and saving again updates the same row. The editor then opens it as
    // history, with another title and its fields disabled.
    soloVer.options &= ~OpcionEditable;
    GrabaCita(soloVer, UsuarioAgenda());
    auto e = Editor(*LeeCita(soloVer.id));
    EXPECT_EQ(e->windowTitle(), QString::fromUtf8("Ver histórico de la cita"));
    EXPECT_FALSE(e->edAsunto->isEnabled());

    // A new one over it shows the conflict notice; moved to a free hour it goes.
    TCita nueva;
    // From 09:30 to 10:00 falls inside HISTORICA, which runs from 09:00 to 10:00. The new
    // appointment is never saved; the conflict comes from the list given to Carga. The test asks
    // isHidden() because isVisible() is false for any child of a window not shown.
    nueva.inicio = T(3, 9, 9, 30);
    nueva.finish = T(3, 9, 10);
    e = Editor(nueva);
    EXPECT_FALSE(e->lbConflicto->isHidden());
    EXPECT_EQ(e->lbConflicto->text(), "Conflicto con otra cita de tu agenda.");
    e->BuscaHoraDisponible();
    // The first free start is 10:00, exactly when the other one ends, so appointments that only
    // touch do not conflict.
    EXPECT_EQ(e->LeeControles().inicio, T(3, 9, 10));
    EXPECT_TRUE(e->lbConflicto->isHidden());

    // One occurrence of a series deleted from the editor: the question comes first.
    const TCita s = Serie();
    TfrmEditorCita borra;
    // The second argument picks the occurrence of 3 March at 16:00. Deleting it must leave the row
    // of the series in place and add that start to its exceptions, so the row can still be read
    // afterwards.
    borra.Carga(*LeeCita(s.id), T(3, 3, 16), 30, {}, ui::WorkTime{}, 30);
    borra.FormShow();
    {
        GuionMensajes guion({kSi});
        borra.Borra();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
    }
    EXPECT_EQ(borra.resultado, TfrmEditorCita::Resultado::Borrada);
    EXPECT_EQ(Excepciones(LeeCita(s.id)->recurrenceInfo), QList<QDateTime>{T(3, 3, 16)});
}

TEST_F(VentanasAgenda, LaConfiguracionRechazaHorasAlReves_YLaAgendaAbiertaLaAplica)
{
    TfrmAgenda agenda;
    // The settings window reaches an open agenda through VentanasHijas and this object name. The
    // test builds the agenda by hand, so it has to supply both for the new hours to arrive without
    // calling abrirAgenda again.
    agenda.setObjectName(QStringLiteral("frmAgenda"));
    VentanasHijas = [&agenda] { return QList<QWidget *>{&agenda}; };
    agenda.abrirAgenda();
    EXPECT_EQ(agenda.Planificador->Work().start, QTime(8, 0));

    TfrmConfiguraAgenda config;
    auto *inicio = config.Ficha->EditorDe<QComboBox>(QStringLiteral("HORAINICIO"));
    auto *fin = config.Ficha->EditorDe<QComboBox>(QStringLiteral("HORAFIN"));
    ASSERT_TRUE(inicio && fin);
    EXPECT_EQ(inicio->count(), 73);
    EXPECT_EQ(inicio->itemText(72), "24:00");
    EXPECT_EQ(fin->itemText(72), "23:59");
    // Only the first write after a successful post needs Edit(). Later writes, and those following
    // a refused post, continue in the edit already open.
    const auto pon = [&config](const char *columna, const char *valor) {
        if (config.qryDatos->State() == db::DatasetState::Browse)
            config.qryDatos->Edit();
        config.qryDatos->FieldByName(QLatin1String(columna)) = QString::fromLatin1(valor);
    };
    // Equal hours are refused, so the start must be strictly earlier. The refused values stay in
    // the row being edited, which is why changing HORAFIN to 08:15 alone is enough to make it
    // valid.
    pon("HORAINICIO", "08:00");
    pon("HORAFIN", "08:00");
    {
        GuionMensajes guion({kOk});
        EXPECT_FALSE(config.bPostClick());
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "La hora de inicio debe ser anterior a la hora fin");
    }
    pon("HORAFIN", "08:15");
    pon("SABADO", "S");
    {
        GuionMensajes guion({kSi});
        EXPECT_TRUE(config.bPostClick());
    }
    EXPECT_EQ(agenda.Planificador->Work().start, QTime(8, 0));
    EXPECT_EQ(agenda.Planificador->Work().finish, QTime(8, 15));
    // Days follow Qt's numbering, Monday 1 to Sunday 7. SABADO adds 6 to the five weekdays;
    // further down, DOMINGO with S adds no 7.
    EXPECT_EQ(agenda.Planificador->Work().days, (QSet<int>{1, 2, 3, 4, 5, 6}));

    // Saturday unticked with Sunday ticked: Saturday is off again.
    pon("SABADO", "N");
    pon("DOMINGO", "S");
    {
        GuionMensajes guion({kSi});
        EXPECT_TRUE(config.bPostClick());
    }
    EXPECT_EQ(agenda.Planificador->Work().days, (QSet<int>{1, 2, 3, 4, 5}));

    // A true result means refusal. The limits themselves are accepted: 5 for the third argument
    // and 180 for the fourth, while 4 and 181 are refused. A start of 24:00 is refused with the
    // latest end the list offers, 23:59.
    EXPECT_FALSE(CompruebaConfiguracionAgenda(QStringLiteral("08:00"), QStringLiteral("23:59"), 5, 180));
    EXPECT_TRUE(CompruebaConfiguracionAgenda(QStringLiteral("24:00"), QStringLiteral("23:59"), 30, 30));
    EXPECT_TRUE(CompruebaConfiguracionAgenda(QStringLiteral("08:00"), QStringLiteral("09:00"), 4, 30));
    EXPECT_TRUE(CompruebaConfiguracionAgenda(QStringLiteral("08:00"), QStringLiteral("09:00"), 30, 181));
}

// Dragging in the views: a simple appointment is moved; an occurrence of a series becomes a row of its
// own and leaves the rest of the series where it was.
TEST_F(VentanasAgenda, ArrastrarMueveLaCitaOSoloLaOcurrencia)
{
    const TCita simple = Cita(T(3, 9, 9), 45);
    const TCita s = Serie();
    TfrmAgenda agenda;
    agenda.abrirAgenda();
    // The event carries the old times and the last two arguments are the new ones. The flag is
    // false for a simple appointment and true for an occurrence, whose old start tells which one
    // to take out of the series.
    agenda.MueveCita(EventoDeCita(simple, simple.inicio, simple.finish, false), T(3, 10, 11), T(3, 10, 11, 45));
    EXPECT_EQ(LeeCita(simple.id)->inicio, T(3, 10, 11));
    EXPECT_EQ(LeeCita(simple.id)->finish, T(3, 10, 11, 45));
    agenda.MueveCita(EventoDeCita(s, T(3, 3, 16), T(3, 3, 17), true), T(3, 3, 18), T(3, 3, 19));
    QStringList horas;
    for (const ui::SchedulerEvent &e : OcurrenciasCitas(agenda.Citas(), QDate(2026, 3, 2), QDate(2026, 3, 4)))
        horas << e.start.toString(QStringLiteral("dd HH"));
    // The moved occurrence is now a separate row, so its place in the expansion is not relied on.
    // Day and hour as two digits sort in time order within a month. The simple appointment, now on
    // the 10th, is outside the range.
    horas.sort();
    EXPECT_EQ(horas, (QStringList{"02 16", "03 18", "04 16"}));
}

// A due reminder shows in a window that does not wait; dismissed, it does not come back.
TEST_F(VentanasAgenda, ElRecordatorioVencidoSeMuestraYSeDescarta)
{
    TCita c;
    // It starts in 10 minutes and reminds 15 minutes before, so the reminder has been due for 5
    // minutes when the first check runs.
    c.inicio = QDateTime::currentDateTime().addSecs(600);
    c.finish = c.inicio.addSecs(1800);
    c.caption = QStringLiteral("LLAMAR AL NOTARIO");
    c.options |= OpcionRecordatorio;
    c.reminderMinutes = 15;
    GrabaCita(c, UsuarioAgenda());
    const auto visible = [] {
        TfrmRecordatorios *ventana = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *r = qobject_cast<TfrmRecordatorios *>(w); r && r->isVisible())
                ventana = r;
        return ventana;
    };
    {
        // While a modal dialog is open the reminder waits: it could take no click there.
        QDialog modal;
        AlAbrirse<QDialog>([&visible](QDialog *d) {
            CompruebaRecordatorios(QDateTime::currentDateTime());
            EXPECT_FALSE(visible());
            d->close();
        });
        modal.exec();
    }
    CompruebaRecordatorios(QDateTime::currentDateTime());
    TfrmRecordatorios *ventana = visible();
    ASSERT_TRUE(ventana);
    EXPECT_FALSE(ventana->isModal());
    EXPECT_FALSE(ventana->windowFlags() & Qt::WindowStaysOnTopHint) << "it would stand above the next modal dialog";
    ASSERT_EQ(ventana->lista->count(), 1);
    EXPECT_TRUE(ventana->lista->item(0)->text().contains(QStringLiteral("LLAMAR AL NOTARIO")));
    // Looking again adds nothing to the window.
    CompruebaRecordatorios(QDateTime::currentDateTime());
    EXPECT_EQ(ventana->lista->count(), 1);
    // Esc closes it as the title bar does; the reminder, still due, shows at the next check.
    QPointer<TfrmRecordatorios> cerrada = ventana;
    QTest::keyClick(ventana->lista, Qt::Key_Escape);
    // The window deletes itself through a deferred delete, which plain code outside an event loop
    // does not process. Sending those events here makes the QPointer null and so proves that the
    // window was destroyed, not just hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(cerrada);
    CompruebaRecordatorios(QDateTime::currentDateTime());
    ventana = visible();
    ASSERT_TRUE(ventana);
    ASSERT_EQ(ventana->lista->count(), 1);
    ventana->bDescartarClick();
    EXPECT_FALSE(LeeCita(c.id)->recordatorio());
    // Dismissing clears the reminder in the saved row, so even a check made a day later finds
    // nothing due.
    EXPECT_TRUE(RecordatoriosVencidos(LeeCitas(UsuarioAgenda()), QDateTime::currentDateTime().addDays(1)).empty());
}

// The ribbon's command opens one agenda and, asked again, brings it forward read anew.
TEST_F(VentanasAgenda, ElComandoAbreUnaSolaAgendaYLaVuelveALeer)
{
    VentanasHijas = [] {
        QList<QWidget *> abiertas;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("frmAgenda"))
                abiertas << w;
        return abiertas;
    };
    AbreFicheroAgendas();
    auto *agenda = qobject_cast<TfrmAgenda *>(FormularioHijo(QStringLiteral("frmAgenda")));
    ASSERT_TRUE(agenda);
    EXPECT_EQ(agenda->windowTitle(), "Fichero de Agendas");
    EXPECT_TRUE(agenda->Citas().empty());
    // Saved after the agenda was opened, so it can only appear there if the second call reads the
    // appointments again. The pointer staying equal shows that no second window was made.
    Cita(T(3, 9, 9), 30, QStringLiteral("NUEVA"));
    AbreFicheroAgendas();
    EXPECT_EQ(FormularioHijo(QStringLiteral("frmAgenda")), agenda);
    EXPECT_EQ(agenda->Citas().size(), 1u);
    QPointer<TfrmAgenda> vigilada(agenda);
    agenda->bSalir->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vigilada.isNull());
}

// The context menu's entries, and the go-to-date dialog showing the day chosen in the view chosen.
TEST_F(VentanasAgenda, MenuContextualEIrALaFecha)
{
    TfrmAgenda agenda;
    agenda.abrirAgenda();
    // The caller owns the menu returned. A null event asks for the menu of the empty cells rather
    // than that of an appointment.
    std::unique_ptr<QMenu> celdas(agenda.MenuContextual(nullptr));
    QStringList textos;
    for (QAction *a : celdas->actions())
        if (!a->isSeparator())
            textos << a->text();
    EXPECT_EQ(textos, (QStringList{"Nueva Cita", "Nueva Cita todo el dia", "Nueva Cita repetitiva", "Hoy", "Ir a este dia",
                                   "Ir a la fecha..."}));
    AlAbrirse<QDialog>([](QDialog *d) {
        d->findChild<ui::DateEdit *>()->setText(QStringLiteral("15/07/2026"));
        d->findChild<QComboBox *>()->setCurrentText(QStringLiteral("Mes"));
        d->findChild<QDialogButtonBox *>()->buttons().first()->click();
    });
    agenda.bIrFechaClick();
    EXPECT_EQ(agenda.Planificador->SelectedDate(), QDate(2026, 7, 15));
    EXPECT_EQ(agenda.Planificador->View(), ui::SchedulerViewType::Month);
}

// "Nueva Cita repetitiva" opens the repetition first; its choices make the series saved.
TEST_F(VentanasAgenda, UnaCitaRepetitivaNuevaGuardaSuRegla)
{
    TfrmAgenda agenda;
    agenda.abrirAgenda();
    agenda.Planificador->SelectSpan(T(3, 2, 10), T(3, 2, 10, 30));
    // The second handler is registered inside the first, once the repetition is accepted, because
    // the editor opens only after that dialog closes. cbDias counts from Monday as 0, so 0 and 2
    // are Monday and Wednesday, and four times from 2 March gives the 2nd, 4th, 9th and 11th.
    AlAbrirse<TfrmRepeticion>([](TfrmRepeticion *r) {
        r->rbSemanal->setChecked(true);
        for (int d : {0, 2})
            r->cbDias[d]->setChecked(true);
        r->rbVeces->setChecked(true);
        r->seVeces->setValue(4);
        r->accept();
        AlAbrirse<TfrmEditorCita>([](TfrmEditorCita *e) {
            e->edAsunto->setText(QStringLiteral("CLASE"));
            e->bOk->click();
        });
    });
    agenda.NuevaCita(false, true);
    const std::vector<TCita> citas = LeeCitas(UsuarioAgenda());
    ASSERT_EQ(citas.size(), 1u);
    EXPECT_TRUE(citas[0].serie());
    QStringList dias;
    for (const ui::SchedulerEvent &e : OcurrenciasCitas(citas, QDate(2026, 3, 1), QDate(2026, 3, 31)))
        dias << e.start.toString(QStringLiteral("dd HH:mm"));
    EXPECT_EQ(dias, (QStringList{"02 10:00", "04 10:00", "09 10:00", "11 10:00"}));
}

TEST_F(VentanasAgenda, ElListadoImprimeLasCitasDelUsuarioEnElRango)
{
    QTemporaryDir programa;
    // The destructor puts the global path back even when an ASSERT leaves the test early. Declared
    // after programa, it runs first, so the path never points to a folder already removed.
    struct Restaura { QString ruta; ~Restaura() { RutaPrograma = ruta; } } restaura{RutaPrograma};
    RutaPrograma = programa.path();
    QDir().mkpath(programa.filePath(QStringLiteral("informes")));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QUORVANTE_SOURCE_DIR") + QStringLiteral("/reports/alq_agendax.informe"),
                            programa.filePath(QStringLiteral("informes/alq_agendax.informe"))));
    TCita c = Cita(T(3, 9, 9), 30, QStringLiteral("REVISAR CALDERA"));
    c.location = QStringLiteral("VISITA PISO");
    GrabaCita(c, UsuarioAgenda());
    // It starts on 31 March and ends at 00:30 on 1 April. Starting inside the range is not enough
    // to be listed: the end must fall inside it too.
    Cita(T(3, 31, 23, 30), 60, QStringLiteral("TERMINA DESPUES"));     // ends on 1 April
    // Cita saves for UsuarioAgenda(), which follows UsuarioActual. ANA must be back before
    // printing, since the listing takes the appointments of the user logged in.
    UsuarioActual = QStringLiteral("LUIS");
    Cita(T(3, 10, 9), 30, QStringLiteral("DE LUIS"));
    UsuarioActual = QStringLiteral("ANA");

    TfrmListAgenda frm;
    frm.edDesde->setText(QStringLiteral("01/03/2026"));
    frm.edHasta->setText(QStringLiteral("31/03/2026"));
    const QString pdf = programa.filePath(QStringLiteral("agenda.pdf"));
    ASSERT_TRUE(frm.bImprimirClick(pdf));
    const QString texto = pruebas::TextoPdf(pdf);
    for (const char *t : {"LISTADO DE LA AGENDA", "REVISAR CALDERA", "VISITA PISO", "09/03/2026 09:00", "09/03/2026 09:30", "Citas: 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("DE LUIS")));
    EXPECT_FALSE(texto.contains(QStringLiteral("TERMINA DESPUES")));

    // A weekly series lists each of its meetings in the range, the one taken out and those outside
    // it left out; a changed occurrence at its new time.
    TCita serie;
    serie.inicio = T(2, 23, 8);
    serie.finish = T(2, 23, 8, 45);
    serie.caption = QStringLiteral("REUNION SEMANAL");
    serie.tipe = TipoSerie;
    // Six weekly meetings from 23 February reach 30 March, and the one taken out on the 16th still
    // counts among the six. With the 23rd moved to the 24th, March keeps the 2nd, 9th, 24th and
    // 30th; REVISAR CALDERA makes the total 5.
    serie.recurrenceInfo = AnadeExcepcion(QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=6"), T(3, 16, 8));
    GrabaCita(serie, UsuarioAgenda());
    TCita movida = serie;
    movida.inicio = T(3, 24, 12);
    movida.finish = T(3, 24, 12, 45);
    GrabaOcurrenciaCambiada(*LeeCita(serie.id), T(3, 23, 8), movida, UsuarioAgenda());
    ASSERT_TRUE(frm.bImprimirClick(pdf + QStringLiteral(".s")));
    const QString conSerie = pruebas::TextoPdf(pdf + QStringLiteral(".s"));
    for (const char *t : {"02/03/2026 08:00", "09/03/2026 08:00", "24/03/2026 12:00", "30/03/2026 08:00", "Citas: 5"})
        EXPECT_TRUE(conSerie.contains(QString::fromUtf8(t))) << t << "\n" << conSerie.toStdString();
    for (const char *t : {"23/02/2026", "16/03/2026", "23/03/2026 08:00", "06/04/2026"})
        EXPECT_FALSE(conSerie.contains(QString::fromUtf8(t))) << t;

    frm.edDesde->setText(QStringLiteral("01/04/2026"));
    {
        GuionMensajes guion({kOk});
        EXPECT_FALSE(frm.bImprimirClick(pdf + QStringLiteral(".2")));
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "La fecha incio debe ser menor o igual que la fecha hasta");
    }
    // April is empty although TERMINA DESPUES ends on its first day, because that one starts in
    // March. An appointment across the boundary is listed in neither month.
    frm.edHasta->setText(QStringLiteral("30/04/2026"));
    {
        GuionMensajes guion({kOk});
        EXPECT_FALSE(frm.bImprimirClick(pdf + QStringLiteral(".3")));
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, "No existen registros para esta consulta.");
    }
    // Only a start date: from that day on, so the appointment ending on 1 April is listed.
    frm.edDesde->setText(QStringLiteral("31/03/2026"));
    frm.edHasta->clear();
    EXPECT_TRUE(frm.bImprimirClick(pdf + QStringLiteral(".4")));
    EXPECT_TRUE(pruebas::TextoPdf(pdf + QStringLiteral(".4")).contains(QStringLiteral("TERMINA DESPUES")));
}

// Every view with appointments in it, at the screen's size; QUORVANTE_CAPTURAS names a folder to
// keep the pictures in.
TEST_F(VentanasAgenda, CadaVistaSePintaALaMedidaDeLaPantalla)
{
    // Monday is day 1, so on a Wednesday, day 3, this goes back two days. The current week is used
    // because the working-week button jumps to today, and the pictures need appointments there.
    const QDate lunes = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
    const auto en = [&](int dia, int h, int m = 0) { return QDateTime(lunes.addDays(dia), QTime(h, m)); };
    TCita a = Cita(en(0, 9), 60, QStringLiteral("Visita al inquilino del 2º B"));
    a.location = QStringLiteral("VISITA PISO");
    a.labelColor = EtiquetasCita()[1].color;
    GrabaCita(a, UsuarioAgenda());
    TCita b = Cita(en(0, 9, 30), 90, QStringLiteral("Llamar al fontanero"));
    b.labelColor = EtiquetasCita()[9].color;
    GrabaCita(b, UsuarioAgenda());
    Cita(en(2, 12), 45, QStringLiteral("Firma de contrato"));
    TCita dia;
    dia.inicio = en(3, 0);
    // The end of an all-day appointment is the midnight after its last day: Thursday 00:00 to
    // Saturday 00:00 covers Thursday and Friday.
    dia.finish = en(5, 0);
    dia.options |= OpcionTodoElDia;
    dia.caption = QStringLiteral("Junta de propietarios");
    GrabaCita(dia, UsuarioAgenda());
    TCita serie;
    serie.inicio = en(1, 17);
    serie.finish = en(1, 18);
    serie.caption = QStringLiteral("Revisión semanal");
    serie.tipe = TipoSerie;
    serie.recurrenceInfo = QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=20");
    serie.labelColor = EtiquetasCita()[3].color;
    GrabaCita(serie, UsuarioAgenda());

    TfrmAgenda agenda;
    agenda.resize(1366, 768);
    agenda.abrirAgenda();
    agenda.show();
    agenda.Planificador->SelectDate(lunes);
    const QString carpeta = qEnvironmentVariable("QUORVANTE_CAPTURAS");
    const struct { void (TfrmAgenda::*boton)(); ui::SchedulerViewType vista; const char *nombre; } vistas[] = {
        {&TfrmAgenda::bDiarioClick, ui::SchedulerViewType::Day, "diario"},
        {&TfrmAgenda::bTrabajoSemanalClick, ui::SchedulerViewType::WorkWeek, "trabajo_semanal"},
        {&TfrmAgenda::bSemanaClick, ui::SchedulerViewType::Week, "semana"},
        {&TfrmAgenda::bMesClick, ui::SchedulerViewType::Month, "mes"},
        {&TfrmAgenda::bTiempoClick, ui::SchedulerViewType::Timeline, "tiempo"},
        {&TfrmAgenda::bAnualClick, ui::SchedulerViewType::Year, "anual"},
    };
    for (const auto &v : vistas) {
        (agenda.*v.boton)();
        EXPECT_EQ(agenda.Planificador->View(), v.vista);
        // The working-week button selects today while the others keep the selected day. Monday is
        // selected again right after, or the views that follow would be compared with the wrong
        // date.
        EXPECT_EQ(agenda.Planificador->SelectedDate(), v.vista == ui::SchedulerViewType::WorkWeek ? QDate::currentDate() : lunes)
            << v.nombre;
        if (v.vista == ui::SchedulerViewType::WorkWeek)
            agenda.Planificador->SelectDate(lunes);
        QCoreApplication::processEvents();
        const QImage imagen = agenda.grab().toImage();
        // Also checks that no view needs more room than this, which would make the window grow
        // beyond the size set.
        EXPECT_EQ(imagen.size(), QSize(1366, 768));
        if (!carpeta.isEmpty())
            imagen.save(carpeta + QStringLiteral("/agenda_") + QLatin1String(v.nombre) + QStringLiteral(".png"));
    }
    // The day view shows the two overlapping appointments side by side.
    agenda.bDiarioClick();
    // Monday has only the visit, 09:00 to 10:00, and the call, 09:30 to 11:00. They share half an
    // hour, so the column splits into two lanes, and the later one takes lane 1, counting from 0.
    const auto columna = ui::LayoutDay(agenda.Planificador->Events(), lunes);
    ASSERT_EQ(columna.size(), 2u);
    EXPECT_EQ(columna[0].lanes, 2);
    EXPECT_EQ(columna[1].lane, 1);
    if (!carpeta.isEmpty()) {
        TfrmEditorCita editor;
        editor.Carga(*LeeCita(a.id), {}, 30, LeeCitas(UsuarioAgenda()), agenda.Planificador->Work(), 30);
        editor.FormShow();
        editor.show();
        editor.grab().save(carpeta + QStringLiteral("/agenda_editor.png"));
        TfrmConfiguraAgenda config;
        config.show();
        config.grab().save(carpeta + QStringLiteral("/agenda_configuracion.png"));
        TfrmListAgenda lista;
        lista.show();
        lista.grab().save(carpeta + QStringLiteral("/agenda_listado.png"));
    }
}
