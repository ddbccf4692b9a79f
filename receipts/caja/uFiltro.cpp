/*
 * Collects the conditions for a list of receipts and turns them into a TConsultaCaja. Filtro()
 * takes a snapshot of the widgets, and both the check on accepting and construyeVolunta() start
 * from it, so they read the fields in the same way. The two dates are TFechaFiltro fields, whose
 * text only mirrors a stored date and is not edited letter by letter. The search buttons fill the
 * batch and tenant boxes from other dialogs, though both can also be typed in.
 */
#include "receipts/caja/uFiltro.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/uBuscaInquilino.h"
#include "receipts/remesas/uBuscaRemesa.h"
#include "ui/formats.h"
#include "ui/icons.h"
#include "ui/uppercase.h"

TConsultaCaja PideFiltroRecibos()
{
    TfrmFiltro dialogo;
    dialogo.exec();
    // The dialog object outlives the closing of its window, so its fields can still be read here.
    return dialogo.construyeVolunta();
}

TFechaFiltro::TFechaFiltro(QWidget *parent) : QWidget(parent)
{
    texto_ = new QLineEdit(this);
    // Key presses reach eventFilter before the line edit does, which is how typing is kept from
    // altering the text.
    texto_->installEventFilter(this);
    calendario_ = new QToolButton(this);
    calendario_->setIcon(ui::ThemeIcon(QStringLiteral("x-office-calendar")));
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(texto_, 1);
    fila->addWidget(calendario_);
    ui::Enlaza(calendario_, &QToolButton::clicked, this, [this] { eligeEnCalendario(); });
}

void TFechaFiltro::PonFecha(const QDate &fecha)
{
    // Date and text change together here and nowhere else, so they stay in step; an invalid date,
    // such as the {} passed to erase, leaves the box empty.
    fecha_ = fecha;
    texto_->setText(fecha.isValid() ? ui::FormatDate(QDateTime(fecha, QTime(0, 0))) : QString());
}

bool TFechaFiltro::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == texto_ && event->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(event);
        // Moving the focus passes; anything typed erases the date.
        if (tecla->key() == Qt::Key_Tab || tecla->key() == Qt::Key_Backtab)
            return false;
        // A 5 carries text and erases the date; an arrow key carries none and changes nothing.
        // Backspace and Delete are named so that they erase whatever text they carry.
        if (tecla->key() == Qt::Key_Backspace || tecla->key() == Qt::Key_Delete || !tecla->text().isEmpty())
            PonFecha({});
        // The key is swallowed in both cases: if the 5 went on to the line edit, the box would
        // show something that fecha_ does not hold.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFechaFiltro::eligeEnCalendario()
{
    // Being a popup, it closes on a click outside, which is not an acceptance, so the date stays
    // as it was.
    QDialog emergente(this, Qt::Popup);
    auto *calendario = new QCalendarWidget(&emergente);
    calendario->setSelectedDate(fecha_.isValid() ? fecha_ : QDate::currentDate());
    auto *capa = new QVBoxLayout(&emergente);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(calendario);
    // Two signals lead to acceptance: `activated` covers a day confirmed with Enter, and `clicked`
    // takes a day at the first click.
    connect(calendario, &QCalendarWidget::activated, &emergente, &QDialog::accept);
    connect(calendario, &QCalendarWidget::clicked, &emergente, &QDialog::accept);
    // Places the popup just under the field: height() down from its top left corner, in screen
    // coordinates.
    emergente.move(mapToGlobal(QPoint(0, height())));
    if (emergente.exec() == QDialog::Accepted)
        PonFecha(calendario->selectedDate());
}

TfrmFiltro::TfrmFiltro(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmFiltro"));
    setWindowTitle(QStringLiteral("Opciones de Filtrado"));
    auto *pestanas = new QTabWidget(this);
    auto *pagina = new QWidget(pestanas);
    pestanas->addTab(pagina, QStringLiteral("Opciones de filtrado"));

    // Builds a box with its search button side by side. Both pointers are taken by reference, so
    // the members are set while the row is being added to the form.
    const auto conBoton = [pagina](QLineEdit *&caja, QToolButton *&boton, const char *nombre) {
        auto *fila = new QWidget(pagina);
        auto *capa = new QHBoxLayout(fila);
        capa->setContentsMargins(0, 0, 0, 0);
        caja = new QLineEdit(fila);
        caja->setObjectName(QLatin1String(nombre));
        ui::TypeInUpperCase(caja);
        boton = new QToolButton(fila);
        boton->setIcon(ui::ThemeIcon(QStringLiteral("edit-find")));
        capa->addWidget(caja, 1);
        capa->addWidget(boton);
        return fila;
    };
    auto *formulario = new QFormLayout(pagina);
    formulario->addRow(QStringLiteral("Remesa"), conBoton(edRemesa, btnRemesa, "edRemesa"));
    formulario->addRow(QStringLiteral("Inquilino"), conBoton(edInquilino, btnInquilino, "edInquilino"));
    auto *fechas = new QGroupBox(QStringLiteral("Fechas de Emisión ( Recibos comprendidos entre )"), pagina);
    auto *capaFechas = new QFormLayout(fechas);
    edDesde = new TFechaFiltro(fechas);
    edHasta = new TFechaFiltro(fechas);
    capaFechas->addRow(QStringLiteral("Desde"), edDesde);
    capaFechas->addRow(QStringLiteral("Hasta"), edHasta);
    formulario->addRow(fechas);
    chkCobrados = new QCheckBox(QStringLiteral("Recibos Cobrados"), pagina);
    chkPendientes = new QCheckBox(QStringLiteral("Recibos Pendientes"), pagina);
    chkDomiciliados = new QCheckBox(QStringLiteral("Recibos Domiciliados"), pagina);
    chkNoDomiciliados = new QCheckBox(QStringLiteral("Recibos no Domiciliados"), pagina);
    for (QCheckBox *c : {chkCobrados, chkPendientes, chkDomiciliados, chkNoDomiciliados})
        formulario->addRow(c);

    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnAceptar->setDefault(true);
    auto *capa = new QVBoxLayout(this);
    capa->addWidget(pestanas, 1);
    capa->addWidget(btnAceptar, 0, Qt::AlignRight);

    ui::Enlaza(btnRemesa, [this] { btnRemesaClick(); });
    ui::Enlaza(btnInquilino, [this] { btnInquilinoClick(); });
    ui::Enlaza(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    OnShow = [this] { edRemesa->setFocus(); };
}

TFiltroRecibos TfrmFiltro::Filtro() const
{
    TFiltroRecibos f;
    f.remesa = edRemesa->text();
    f.inquilino = edInquilino->text();
    // A blank date leaves its limit unset. A chosen one goes in at midnight at either end, so 31
    // March becomes 31 March 00:00.
    if (edDesde->Fecha().isValid())
        f.desde = QDateTime(edDesde->Fecha(), QTime(0, 0));
    if (edHasta->Fecha().isValid())
        f.hasta = QDateTime(edHasta->Fecha(), QTime(0, 0));
    f.cobrados = chkCobrados->isChecked();
    f.pendientes = chkPendientes->isChecked();
    f.domiciliados = chkDomiciliados->isChecked();
    f.noDomiciliados = chkNoDomiciliados->isChecked();
    return f;
}

void TfrmFiltro::btnRemesaClick()
{
    // `campo` goes in as a column name and comes back as the chosen text, so it may reach the box
    // only when a batch was accepted.
    QString campo = QStringLiteral("TEXTOREMESA");
    bool aceptado = false;
    TfrmBuscaRemesa::DameCampo2(campo, aceptado);
    if (aceptado)
        edRemesa->setText(campo.trimmed());
}

void TfrmFiltro::btnInquilinoClick()
{
    QString campo = QStringLiteral("APEYNOM");
    // The search also hands back a `finca`, which this filter does not use.
    int finca = 0;
    bool encontrado = false;
    BuscaInquilino(campo, finca, encontrado);
    if (encontrado)
        edInquilino->setText(campo.trimmed());
}

void TfrmFiltro::btnAceptarClick()
{
    // On a refusal the window stays open with its fields as they were, for the user to correct
    // them.
    if (const auto rechazo = CompruebaFiltroRecibos(Filtro())) {
        MostrarMensaje(*rechazo, kError, kBotonOk);
        return;
    }
    accept();
}
