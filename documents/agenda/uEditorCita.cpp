#include "documents/agenda/uEditorCita.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "db/dataset.h"
#include "documents/agenda/recurrencia.h"
#include "documents/agenda/uRepeticion.h"
#include "ui/dateedit.h"
#include "ui/errors.h"

namespace {

const int kMinutosAviso[] = {0, 5, 10, 15, 30, 60, 120, 240, 1440, 2880};

QString TextoMinutos(int m)
{
    if (m >= 1440 && m % 1440 == 0)
        return m == 1440 ? QStringLiteral("1 día") : QStringLiteral("%1 días").arg(m / 1440);
    if (m >= 60 && m % 60 == 0)
        return m == 60 ? QStringLiteral("1 hora") : QStringLiteral("%1 horas").arg(m / 60);
    return QStringLiteral("%1 minutos").arg(m);
}

QIcon Muestra(const QColor &color)
{
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setPen(Qt::gray);
    pintor.setBrush(color.isValid() ? color : QColor(Qt::white));
    pintor.drawRect(0, 0, 13, 13);
    return QIcon(p);
}

} // namespace

void TListaAviso::showPopup()
{
    if (AlDesplegar)
        AlDesplegar();
    QComboBox::showPopup();
}

TfrmEditorCita::TfrmEditorCita(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmEditorCita"));
    setWindowTitle(QStringLiteral("Alta y modificaciones de citas"));
    qryTipoVisita = new db::Dataset(dm->datos, dm->transacion, this);
    qryTipoVisita->SetSQL(QStringLiteral("select * from tipos_visitas order by descripcion"));

    auto *columna = new QVBoxLayout(this);
    auto *arriba = new QFormLayout;
    edAsunto = new QLineEdit(this);
    edAsunto->setMaxLength(LargoAsunto);
    arriba->addRow(QStringLiteral("&Asunto"), edAsunto);
    teLocation = new QComboBox(this);
    teLocation->setEditable(false);
    icbLabel = new TListaAviso(this);
    for (const TEtiquetaCita &e : EtiquetasCita())
        icbLabel->addItem(Muestra(ColorDeEtiqueta(e.color)), e.nombre);
    auto *filaTipo = new QHBoxLayout;
    filaTipo->addWidget(teLocation, 2);
    filaTipo->addWidget(new QLabel(QStringLiteral("Leyenda:"), this));
    filaTipo->addWidget(icbLabel, 1);
    auto *etiquetaTipo = new QLabel(QStringLiteral("&Tipo Gestion:"), this);
    etiquetaTipo->setBuddy(teLocation);
    arriba->addRow(etiquetaTipo, filaTipo);
    columna->addLayout(arriba);

    auto *horas = new QGroupBox(this);
    auto *rejilla = new QGridLayout(horas);
    deInicio = new ui::DateEdit(horas);
    deInicio->setCalendarPopup(true);
    teInicio = ui::NewTimeEdit(horas, QStringLiteral("teInicio"), QTime(9, 0));
    deFin = new ui::DateEdit(horas);
    deFin->setCalendarPopup(true);
    teFin = ui::NewTimeEdit(horas, QStringLiteral("teFin"), QTime(9, 30));
    cbTodoElDia = new QCheckBox(QStringLiteral("&Todo el dia"), horas);
    rejilla->addWidget(new QLabel(QStringLiteral("Hora Inicio:"), horas), 0, 0);
    rejilla->addWidget(deInicio, 0, 1);
    rejilla->addWidget(teInicio, 0, 2);
    rejilla->addWidget(cbTodoElDia, 0, 3);
    rejilla->addWidget(new QLabel(QStringLiteral("Hora Fin:"), horas), 1, 0);
    rejilla->addWidget(deFin, 1, 1);
    rejilla->addWidget(teFin, 1, 2);
    lbConflicto = new QLabel(QStringLiteral("Conflicto con otra cita de tu agenda."), horas);
    lbConflicto->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    lbConflicto->setVisible(false);
    rejilla->addWidget(lbConflicto, 1, 3);
    rejilla->addWidget(new QLabel(QStringLiteral("Repeticion:"), horas), 2, 0);
    lbRepeticion = new QLabel(horas);
    rejilla->addWidget(lbRepeticion, 2, 1, 1, 3);
    columna->addWidget(horas);

    auto *otros = new QGridLayout;
    cbRecordatorio = new QCheckBox(QStringLiteral("Recordatorio:"), this);
    cbMinutosRecordatorio = new QComboBox(this);
    for (int m : kMinutosAviso)
        cbMinutosRecordatorio->addItem(TextoMinutos(m), m);
    cbMostrarTiempo = new QComboBox(this);
    cbMostrarTiempo->addItems(EstadosCita());
    otros->addWidget(cbRecordatorio, 0, 0);
    otros->addWidget(cbMinutosRecordatorio, 0, 1);
    otros->addWidget(new QLabel(QStringLiteral("Mostrar Tiempo:"), this), 0, 2);
    otros->addWidget(cbMostrarTiempo, 0, 3);
    seTareaCompletada = new QSpinBox(this);
    seTareaCompletada->setRange(0, 100);
    seTareaCompletada->setSuffix(QStringLiteral(" %"));
    cbEstadoTarea = new QComboBox(this);
    cbEstadoTarea->addItems(EstadosTarea());
    otros->addWidget(new QLabel(QStringLiteral("Tarea completada:"), this), 1, 0);
    otros->addWidget(seTareaCompletada, 1, 1);
    otros->addWidget(new QLabel(QStringLiteral("Estado de la tarea"), this), 1, 2);
    otros->addWidget(cbEstadoTarea, 1, 3);
    // The agenda defines no resources: the list stays empty and off.
    cbRecurso = new QComboBox(this);
    cbRecurso->setEnabled(false);
    otros->addWidget(new QLabel(QStringLiteral("Recurso"), this), 2, 0);
    otros->addWidget(cbRecurso, 2, 1);
    columna->addLayout(otros);

    meMensaje = new QPlainTextEdit(this);
    meMensaje->setMinimumHeight(120);
    columna->addWidget(meMensaje, 1);

    auto *botones = new QHBoxLayout;
    bBuscarHora = new QPushButton(QStringLiteral("Buscar hora disponible"), this);
    bOk = new QPushButton(QStringLiteral("&OK"), this);
    bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    bBorrar = new QPushButton(QStringLiteral("&Borrar"), this);
    bRepeticion = new QPushButton(QStringLiteral("&Repeticion"), this);
    botones->addWidget(bBuscarHora);
    botones->addStretch();
    for (QPushButton *b : {bOk, bCancelar, bBorrar, bRepeticion}) {
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    bOk->setDefault(true);
    columna->addLayout(botones);
    resize(720, 520);

    ui::Enlaza(bOk, [this] { Graba(); });
    connect(bCancelar, &QPushButton::clicked, this, &QWidget::close);
    ui::Enlaza(bBorrar, [this] { Borra(); });
    ui::Enlaza(bBuscarHora, &QPushButton::clicked, this, [this] { BuscaHoraDisponible(); });
    ui::Enlaza(bRepeticion, &QPushButton::clicked, this, [this] { bRepeticionClick(); });
    icbLabel->AlDesplegar = [this] { icbLabelPropertiesPopup(); };
    connect(teLocation, &QComboBox::currentTextChanged, this, [this] {
        if (!cargando_)
            teLocationPropertiesChange();
    });
    connect(edAsunto, &QLineEdit::textChanged, this, [this] { marca(); });
    connect(icbLabel, &QComboBox::currentIndexChanged, this, [this] { marca(); });
    connect(cbMostrarTiempo, &QComboBox::currentIndexChanged, this, [this] { marca(); });
    connect(cbMinutosRecordatorio, &QComboBox::currentIndexChanged, this, [this] { marca(); });
    connect(cbEstadoTarea, &QComboBox::currentIndexChanged, this, [this] { marca(); });
    connect(seTareaCompletada, &QSpinBox::valueChanged, this, [this] { marca(); });
    ui::Enlaza(cbRecordatorio, &QCheckBox::toggled, this, [this](bool on) {
        cbMinutosRecordatorio->setEnabled(on && edAsunto->isEnabled());
        marca();
    });
    ui::Enlaza(cbTodoElDia, &QCheckBox::toggled, this, [this](bool on) {
        teInicio->setVisible(!on);
        teFin->setVisible(!on);
        marca();
        CompruebaConflicto();
    });
    const auto horario = [this] {
        marca();
        CompruebaConflicto();
    };
    // A start moved takes the end with it: the length stays.
    const auto inicio = [this, horario] {
        const QDateTime nuevo(deInicio->date(), teInicio->time());
        if (!cargando_ && inicioMostrado_.isValid() && nuevo.isValid()) {
            const QDateTime fin = QDateTime(deFin->date(), teFin->time()).addSecs(inicioMostrado_.secsTo(nuevo));
            const QSignalBlocker a(deFin), b(teFin);
            deFin->setDate(fin.date());
            teFin->setTime(fin.time());
        }
        inicioMostrado_ = nuevo;
        horario();
    };
    connect(deInicio, &ui::DateEdit::dateChanged, this, inicio);
    connect(deFin, &ui::DateEdit::dateChanged, this, horario);
    connect(teInicio, &ui::DateEdit::timeChanged, this, inicio);
    connect(teFin, &ui::DateEdit::timeChanged, this, horario);
    connect(meMensaje, &QPlainTextEdit::textChanged, this, [this] {
        // The message column holds 3000 characters; the editor takes 2995.
        if (meMensaje->toPlainText().size() > LargoMensajeEditor) {
            const QSignalBlocker bloqueo(meMensaje);
            meMensaje->setPlainText(meMensaje->toPlainText().left(LargoMensajeEditor));
            meMensaje->moveCursor(QTextCursor::End);
        }
        marca();
    });
    OnShow = [this] { FormShow(); };
    OnCloseQuery = [this](bool &puede) { cierraQuery(puede); };
}

void TfrmEditorCita::marca()
{
    if (!cargando_)
        modificada_ = true;
}

void TfrmEditorCita::ponFechas(const QDateTime &inicio, const QDateTime &fin)
{
    {
        const QSignalBlocker a(deInicio), b(teInicio);
        deInicio->setDate(inicio.date());
        teInicio->setTime(inicio.time());
    }
    inicioMostrado_ = QDateTime(inicio.date(), QTime(inicio.time().hour(), inicio.time().minute()));
    // An all-day appointment is stored up to the midnight after its last day.
    const QDateTime f = cbTodoElDia->isChecked() && fin.time() == QTime(0, 0) && fin.date() > inicio.date() ? fin.addDays(-1) : fin;
    deFin->setDate(f.date());
    teFin->setTime(f.time());
}

void TfrmEditorCita::Carga(const TCita &cita, const QDateTime &ocurrencia, int intervaloCitas, std::vector<TCita> citas,
                           const ui::WorkTime &trabajo, int escala)
{
    cargando_ = true;
    cita_ = cita;
    ocurrencia_ = ocurrencia;
    citas_ = std::move(citas);
    trabajo_ = trabajo;
    escala_ = escala;
    QDateTime inicio = cita.inicio, fin = cita.finish;
    if (ocurrencia.isValid())
        std::tie(inicio, fin) = SpanOcurrencia(cita, ocurrencia);
    // A new appointment lasts the configured length; a saved one keeps its finish.
    if (cita.id <= 0 && !cita.todoElDia())
        fin = inicio.addSecs(qint64(intervaloCitas) * 60);
    edAsunto->setText(cita.caption);
    icbLabel->setCurrentIndex(EtiquetaDeColor(cita.labelColor));
    cbMostrarTiempo->setCurrentIndex(std::clamp(cita.state, 0, 3));
    cbTodoElDia->setChecked(cita.todoElDia());
    ponFechas(inicio, fin);
    cbRecordatorio->setChecked(cita.recordatorio());
    int posicion = cbMinutosRecordatorio->findData(cita.reminderMinutes);
    if (posicion < 0) {
        cbMinutosRecordatorio->addItem(TextoMinutos(cita.reminderMinutes), cita.reminderMinutes);
        posicion = cbMinutosRecordatorio->count() - 1;
    }
    cbMinutosRecordatorio->setCurrentIndex(posicion);
    seTareaCompletada->setValue(cita.taskComplete.isNull() ? 0 : cita.taskComplete.toInt());
    cbEstadoTarea->setCurrentIndex(cita.taskStatus.isNull() ? 0 : std::clamp(cita.taskStatus.toInt(), 0, 4));
    meMensaje->setPlainText(cita.mensage.left(LargoMensajeEditor));
    const std::optional<TRepeticion> regla = cita.serie() ? LeeRegla(cita.recurrenceInfo) : std::nullopt;
    const QString descripcion = regla ? DescribeRepeticion(*regla) : QStringLiteral("No se repite");
    lbRepeticion->setText(ocurrencia.isValid() ? QStringLiteral("Una cita de la serie: ") + descripcion : descripcion);
    // One occurrence is changed on its own: its series' rule is not this editor's.
    bRepeticion->setEnabled(!ocurrencia.isValid());
    const bool editable = cita.editable();
    for (QWidget *w : std::initializer_list<QWidget *>{edAsunto, teLocation, icbLabel, cbMostrarTiempo, deInicio, deFin, teInicio,
                                                       teFin, cbTodoElDia, cbRecordatorio, cbMinutosRecordatorio,
                                                       seTareaCompletada, cbEstadoTarea, meMensaje, bBuscarHora, bOk, bBorrar})
        w->setEnabled(editable);
    bRepeticion->setEnabled(editable && !ocurrencia.isValid());
    cbMinutosRecordatorio->setEnabled(editable && cita.recordatorio());
    modificada_ = false;
    ubicacionCambiada_ = false;
    cargando_ = false;
    CompruebaConflicto();
}

void TfrmEditorCita::leeTipos()
{
    qryTipoVisita->Close();
    ui::Guarded([this] { qryTipoVisita->Open(); });
    teLocation->clear();
    for (qryTipoVisita->First(); qryTipoVisita->Active() && !qryTipoVisita->Eof(); qryTipoVisita->Next())
        teLocation->addItem(qryTipoVisita->FieldByName(QStringLiteral("DESCRIPCION")).AsString().trimmed());
}

int PreguntaBorrarOcurrencia()
{
    return MostrarMensaje(
        QString::fromUtf8("Esta cita se repite. ¿Desea borrar sólo esta cita? Pulse No para borrar toda la serie."), kConfirmacion,
        kBotonesSiNo);
}

void TfrmEditorCita::FormShow()
{
    cargando_ = true;
    leeTipos();
    teLocation->setCurrentIndex(-1);
    if (cita_.id > 0) {
        const QString stored = cita_.location.trimmed();
        for (int i = 0; i < teLocation->count(); ++i)
            if (teLocation->itemText(i).compare(stored, Qt::CaseInsensitive) == 0) {
                teLocation->setCurrentIndex(i);
                break;
            }
    }
    cargando_ = false;
    setWindowTitle(QStringLiteral("Alta y modificaciones de citas"));
    if (edAsunto->isEnabled())
        edAsunto->setFocus();
    else
        setWindowTitle(QString::fromUtf8("Ver histórico de la cita"));
}

void TfrmEditorCita::icbLabelPropertiesPopup()
{
    // Types added meanwhile in their catalog appear in the list; the choice stays.
    const QString actual = teLocation->currentText();
    const bool antes = cargando_;
    cargando_ = true;
    leeTipos();
    teLocation->setCurrentIndex(teLocation->findText(actual));
    cargando_ = antes;
}

void TfrmEditorCita::teLocationPropertiesChange()
{
    ubicacionCambiada_ = true;
    modificada_ = true;
}

TCita TfrmEditorCita::LeeControles() const
{
    TCita c = cita_;
    c.caption = edAsunto->text().left(LargoAsunto);
    // An unchanged list keeps the stored location, also one no longer among the types.
    if (ubicacionCambiada_)
        c.location = teLocation->currentText();
    c.labelColor = EtiquetasCita()[std::size_t(std::max(0, icbLabel->currentIndex()))].color;
    c.state = cbMostrarTiempo->currentIndex();
    const bool dia = cbTodoElDia->isChecked();
    c.options = (c.options & ~(OpcionTodoElDia | OpcionRecordatorio)) | (dia ? OpcionTodoElDia : 0) |
                (cbRecordatorio->isChecked() ? OpcionRecordatorio : 0);
    if (dia) {
        c.inicio = deInicio->date().startOfDay();
        c.finish = std::max(deFin->date(), deInicio->date()).addDays(1).startOfDay();
    } else {
        c.inicio = QDateTime(deInicio->date(), QTime(teInicio->time().hour(), teInicio->time().minute()));
        c.finish = QDateTime(deFin->date(), QTime(teFin->time().hour(), teFin->time().minute()));
    }
    c.reminderMinutes = cbMinutosRecordatorio->currentData().toInt();
    c.reminderDate = c.recordatorio() ? c.inicio.addSecs(-qint64(c.reminderMinutes) * 60) : QDateTime();
    c.taskComplete = seTareaCompletada->value();
    c.taskStatus = cbEstadoTarea->currentIndex();
    c.mensage = meMensaje->toPlainText().left(LargoMensajeEditor);
    return c;
}

void TfrmEditorCita::CompruebaConflicto()
{
    if (cargando_)
        return;
    const TCita c = LeeControles();
    lbConflicto->setVisible(c.state != 0 && !CitasEnConflicto(citas_, c.id, c.inicio, c.finish).empty());
}

bool TfrmEditorCita::guarda()
{
    // The hours count only when the appointment is not all day.
    if (!deInicio->Commit() || !deFin->Commit() || (!cbTodoElDia->isChecked() && (!teInicio->Commit() || !teFin->Commit())))
        return false;
    TCita c = LeeControles();
    if (c.finish < c.inicio) {
        MostrarMensaje(QStringLiteral("La hora fin debe ser posterior a la hora de inicio"), kError, kBotonOk);
        return false;
    }
    const QString usuario = UsuarioAgenda();
    if (ocurrencia_.isValid()) {
        c.id = GrabaOcurrenciaCambiada(cita_, ocurrencia_, c, usuario);
        c.tipe = TipoOcurrenciaCambiada;
    } else
        GrabaCita(c, usuario);
    cita_ = c;
    resultado = Resultado::Grabada;
    modificada_ = false;
    return true;
}

bool TfrmEditorCita::Graba()
{
    if (!guarda())
        return false;
    cerrar_ = true;
    close();
    return true;
}

void TfrmEditorCita::Borra()
{
    if (cita_.id <= 0) {
        cerrar_ = true;
        close();
        return;
    }
    bool soloOcurrencia = false;
    if (ocurrencia_.isValid()) {
        const int r = PreguntaBorrarOcurrencia();
        if (r != kSi && r != kNo)
            return;
        soloOcurrencia = r == kSi;
    }
    if (modificada_ && MostrarMensaje(QString::fromUtf8("Este registro ha cambiado. ¿Estas seguro de eliminarlo?"), kConfirmacion,
                                      kBotonesSiNo) != kSi)
        return;
    if (soloOcurrencia)
        BorraOcurrencia(cita_, ocurrencia_);
    else
        BorraCita(cita_.id);
    resultado = Resultado::Borrada;
    cerrar_ = true;
    close();
}

void TfrmEditorCita::BuscaHoraDisponible()
{
    const TCita c = LeeControles();
    const std::optional<QDateTime> libre =
        BuscaHoraLibre(citas_, c.id, c.inicio, c.inicio.secsTo(c.finish), trabajo_, escala_);
    if (!libre) {
        MostrarMensaje(QStringLiteral("Nos existen horas libres"), kInformacion, kBotonOk);
        return;
    }
    ponFechas(*libre, libre->addSecs(c.inicio.secsTo(c.finish)));
    CompruebaConflicto();
}

void TfrmEditorCita::bRepeticionClick()
{
    const bool existe = cita_.serie();
    TRepeticion inicial;
    if (const auto r = LeeRegla(cita_.recurrenceInfo); existe && r)
        inicial = *r;
    else
        inicial.diasSemana = {deInicio->date().dayOfWeek()};
    TfrmRepeticion dialogo(inicial, existe, this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    if (dialogo.quitar) {
        cita_.tipe = TipoSimple;
        cita_.recurrenceInfo.clear();
        lbRepeticion->setText(QStringLiteral("No se repite"));
    } else {
        cita_.tipe = TipoSerie;
        cita_.recurrenceInfo = CambiaRegla(cita_.recurrenceInfo, dialogo.Repeticion());
        lbRepeticion->setText(DescribeRepeticion(dialogo.Repeticion()));
    }
    modificada_ = true;
}

void TfrmEditorCita::cierraQuery(bool &puede)
{
    if (cerrar_ || !modificada_)
        return;
    const int r = MostrarMensaje(QStringLiteral("Desea grabar los cambios?"), kConfirmacion, kBotonesSiNo);
    if (r == kSi) {
        bool grabada = false;
        ui::Guarded([this, &grabada] { grabada = guarda(); });
        puede = grabada;
    } else if (r != kNo)
        puede = false;      // closed without an answer: the editor stays open
}
