#include "documents/escaner/uEscaner.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comun/umensajes.h"
#include "documents/escaner/pdfEscaneado.h"
#include "scan/scan.h"
#include "ui/barmanager.h"
#include "ui/connect.h"
#include "ui/errors.h"
#include "ui/filedialog.h"
#include "ui/icons.h"

void AbreEscaner()
{
    TfrmEscaner frm;
    frm.exec();
}

QString EscaneaDocumento(const QString &carpeta)
{
    TfrmEscaner frm;
    frm.CarpetaGuardar = carpeta;
    frm.exec();
    return frm.nombre_Fichero;
}

TfrmEscaner::TfrmEscaner(QWidget *parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmEscaner"));
    setWindowTitle(QStringLiteral("Control de Escaner"));
    setSizeGripEnabled(true);
    resize(1000, 700);
    setWindowState(windowState() | Qt::WindowMaximized);

    auto *menu = new ui::BarManager(this);
    QToolBar *barra = menu->AddBar(QStringLiteral("Barra"), this);
    bEscanear = menu->AddItem(QStringLiteral("bEscanear"), QStringLiteral("Escanear"), {}, ui::ThemeIcon(QStringLiteral("document-scan")));
    bGuardar = menu->AddItem(QStringLiteral("bGuardar"), QStringLiteral("Guardar"), {}, ui::ThemeIcon(QStringLiteral("document-save")));
    bRotarVertical = menu->AddItem(QStringLiteral("bRotarVertical"), QStringLiteral("Rotar Vertical"), {},
                                   ui::ThemeIcon(QStringLiteral("object-flip-vertical")));
    bRotarHorizontal = menu->AddItem(QStringLiteral("bRotarHorizontal"), QStringLiteral("Rotar Horizontal"), {},
                                     ui::ThemeIcon(QStringLiteral("object-flip-horizontal")));
    bCerrar = menu->AddItem(QStringLiteral("bCerrar"), QStringLiteral("Cerrar"), {}, ui::ThemeIcon(QStringLiteral("window-close")));
    for (ui::BarItem *b : {bEscanear, bGuardar, bRotarVertical, bRotarHorizontal, bCerrar})
        menu->Link(barra, b);
    bEscanear->OnClick = [this] { bEscanearClick(); };
    bGuardar->OnClick = [this] { bGuardarClick(); };
    bRotarVertical->OnClick = [this] { bRotarVerticalClick(); };
    bRotarHorizontal->OnClick = [this] { bRotarHorizontalClick(); };
    bCerrar->OnClick = [this] { close(); };

    auto *paginado = new QHBoxLayout;
    bAtras = new QToolButton(this);
    bAtras->setIcon(ui::ThemeIcon(QStringLiteral("go-previous")));
    bAdelante = new QToolButton(this);
    bAdelante->setIcon(ui::ThemeIcon(QStringLiteral("go-next")));
    // Held down, the buttons repeat: first after 450 ms, then every 200 ms.
    for (QToolButton *b : {bAtras, bAdelante}) {
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(450);
        b->setAutoRepeatInterval(200);
        b->setEnabled(false);
    }
    lblPagina = new QLabel(QStringLiteral("1"), this);
    cbCalidad = new QComboBox(this);
    for (int q = 50; q <= 100; q += 5)
        cbCalidad->addItem(QString::number(q));
    cbCalidad->setCurrentText(QStringLiteral("85"));
    paginado->addWidget(new QLabel(QStringLiteral("Página Actual"), this));
    paginado->addWidget(bAtras);
    paginado->addWidget(lblPagina);
    paginado->addWidget(bAdelante);
    paginado->addSpacing(20);
    paginado->addWidget(new QLabel(QStringLiteral("Calidad"), this));
    paginado->addWidget(cbCalidad);
    paginado->addStretch();

    lstFuentes = new QListWidget(this);
    lstFuentes->setMaximumWidth(260);
    Vista = new QLabel(this);
    Vista->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Vista->setMinimumSize(200, 200);
    Vista->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Vista->setStyleSheet(QStringLiteral("background-color: rgb(128, 128, 128);"));
    auto *centro = new QHBoxLayout;
    centro->addWidget(lstFuentes);
    centro->addWidget(Vista, 1);
    Estado = new QStatusBar(this);

    auto *caja = new QVBoxLayout(this);
    caja->addWidget(barra);
    caja->addLayout(paginado);
    caja->addLayout(centro, 1);
    caja->addWidget(Estado);

    ui::Enlaza(bAtras, &QToolButton::clicked, this, [this] { bAtrasClick(); });
    ui::Enlaza(bAdelante, &QToolButton::clicked, this, [this] { bAdelanteClick(); });

    escaner_ = std::make_unique<scan::Scanner>();
    if (!escaner_->Available()) {
        MostrarMensaje(QString::fromUtf8(TextoSinDriverEscaner), kInformacion, kBotonOk);
        return;
    }
    fuentes_ = escaner_->Sources();
    for (const scan::Source &f : fuentes_)
        lstFuentes->addItem(f.product);
    if (!fuentes_.empty())
        lstFuentes->setCurrentRow(0);
}

TfrmEscaner::~TfrmEscaner() = default;

int TfrmEscaner::Calidad() const
{
    return cbCalidad->currentText().toInt();
}

bool TfrmEscaner::bEscanearClick()
{
    const int fila = lstFuentes->currentRow();
    if (fila < 0 || fila >= int(fuentes_.size())) {
        MostrarMensaje(QStringLiteral("No hay ningún escáner seleccionado"), kInformacion, kBotonOk);
        return false;
    }
    Estado->showMessage(QStringLiteral("Escaneando..."));
    const QString fallo = escaner_->Acquire(fuentes_[size_t(fila)].device, [this](const QImage &p) { anadePagina(p); });
    Estado->showMessage(QStringLiteral("%1 páginas escaneadas").arg(Paginas.size()));
    if (!fallo.isEmpty()) {
        MostrarMensaje(QStringLiteral("No se ha podido escanear: %1").arg(fallo), kError, kBotonOk);
        return false;
    }
    return true;
}

void TfrmEscaner::anadePagina(const QImage &pagina)
{
    Paginas.push_back(pagina);
    if (Paginas.size() == 1)
        CurrentImage = 0;
    muestra();
}

void TfrmEscaner::muestra()
{
    const bool hay = !Paginas.empty();
    bAtras->setEnabled(hay && CurrentImage > 0);
    bAdelante->setEnabled(hay && CurrentImage + 1 < int(Paginas.size()));
    lblPagina->setText(QString::number(CurrentImage + 1));
    if (!hay) {
        Vista->clear();
        return;
    }
    // The page whole in the view, its proportions kept.
    Vista->setPixmap(QPixmap::fromImage(Paginas[size_t(CurrentImage)].scaled(Vista->size(), Qt::KeepAspectRatio,
                                                                             Qt::SmoothTransformation)));
}

void TfrmEscaner::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    muestra();
}

void TfrmEscaner::bAtrasClick()
{
    if (CurrentImage > 0)
        --CurrentImage;
    muestra();
}

void TfrmEscaner::bAdelanteClick()
{
    if (CurrentImage + 1 < int(Paginas.size()))
        ++CurrentImage;
    muestra();
}

void TfrmEscaner::bRotarVerticalClick()
{
    if (Paginas.empty())
        return;
    QImage &p = Paginas[size_t(CurrentImage)];
    p = p.mirrored(false, true);
    muestra();
}

void TfrmEscaner::bRotarHorizontalClick()
{
    if (Paginas.empty())
        return;
    QImage &p = Paginas[size_t(CurrentImage)];
    p = p.mirrored(true, false);
    muestra();
}

void TfrmEscaner::bGuardarClick()
{
    if (Paginas.empty()) {
        MostrarMensaje(QString::fromUtf8(TextoEscanearAntes), kInformacion, kBotonOk);
        return;
    }
    const QString fichero = ui::AskFileName({.kind = ui::FileQuestion::Kind::Save,
                                             .parent = this,
                                             .caption = QStringLiteral("Selecciona el nombre del fichero"),
                                             .directory = CarpetaGuardar,
                                             .filter = QStringLiteral("Ficheros PDF (*.pdf)"),
                                             .defaultSuffix = QStringLiteral("pdf")});
    if (fichero.isEmpty())
        return;
    Guarda(fichero);
}

bool TfrmEscaner::Guarda(const QString &fichero)
{
    if (Paginas.empty()) {
        MostrarMensaje(QString::fromUtf8(TextoEscanearAntes), kInformacion, kBotonOk);
        return false;
    }
    QString nombre = fichero;
    if (QFileInfo(nombre).suffix().isEmpty())
        nombre += QStringLiteral(".pdf");
    if (const auto fallo = EscribePdfEscaneado(nombre, Paginas, Calidad())) {
        MostrarMensaje(*fallo, kError, kBotonOk);
        return false;
    }
    // Only a file written whole is the window's answer.
    nombre_Fichero = QFileInfo(nombre).absoluteFilePath();
    Paginas.clear();
    CurrentImage = 0;
    muestra();
    Estado->showMessage(QStringLiteral("Guardado %1").arg(nombre_Fichero));
    return true;
}
