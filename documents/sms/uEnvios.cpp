#include "documents/sms/uEnvios.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/datosComunes.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/rejilla.h"
#include "core/ventanas/uBuscaFinca.h"
#include "db/dataset.h"
#include "ui/barmanager.h"
#include "ui/dbgrid.h"
#include "ui/errors.h"
#include "ui/icons.h"

void EnvioSMSFinca()
{
    const int codfinca = PideFinca(false);
    if (codfinca <= 0)
        return;
    TfrmEnvios frm(codfinca);
    frm.exec();
}

TfrmEnvios::TfrmEnvios(int codfinca, QWidget *parent) : ui::Form(parent), finca_(codfinca)
{
    setObjectName(QStringLiteral("frmEnvios"));
    setSizeGripEnabled(true);
    resize(760, 560);

    auto *menu = new ui::BarManager(this);
    QToolBar *barra = menu->AddBar(QStringLiteral("Barra"), this);
    bAnterior = menu->AddItem(QStringLiteral("bAnterior"), QStringLiteral("Anterior"), {}, ui::ThemeIcon(QStringLiteral("go-previous")));
    bSiguiente = menu->AddItem(QStringLiteral("bSiguiente"), QStringLiteral("Siguiente"), {}, ui::ThemeIcon(QStringLiteral("go-next")));
    bBuscar = menu->AddItem(QStringLiteral("bBuscar"), QStringLiteral("Buscar"), {}, ui::ThemeIcon(QStringLiteral("edit-find")));
    bCerrar = menu->AddItem(QStringLiteral("bCerrar"), QStringLiteral("Cerrar"), {}, ui::ThemeIcon(QStringLiteral("window-close")));
    for (ui::BarItem *b : {bAnterior, bSiguiente, bBuscar, bCerrar})
        menu->Link(barra, b);
    bAnterior->OnClick = [this] { qryInquilinos->Prior(); };
    bSiguiente->OnClick = [this] { qryInquilinos->Next(); };
    bBuscar->OnClick = [this] { bBuscarClick(); };
    bCerrar->OnClick = [this] { close(); };

    auto *titulo = new QLabel(QStringLiteral("Envio masivo de SMS"), this);
    QFont grande = titulo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    titulo->setFont(grande);

    qryInquilinos = new db::Dataset(dm->datos, dm->transacion, this);
    grInquilinos = new ui::DBGrid(this);
    new TEditoresRejilla(grInquilinos, {CampoCasilla("MARCA", "Seleccionado"),
                                        {"CODIGO", "Codigo", Editor::Entero, SoloLectura},
                                        {"APEYNOM", "Inquilino", Editor::Texto, SoloLectura},
                                        {"FAX", "Movil", Editor::Texto, SoloLectura}});
    grInquilinos->SetFooterVisible(true);
    grInquilinos->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto *opciones = new QGroupBox(QStringLiteral("Opciones de filtrado"), this);
    chkTodos = new QCheckBox(QStringLiteral("A todos los inquilinos"), opciones);
    chkDomiciliados = new QCheckBox(QStringLiteral("Solo a los domiciliados"), opciones);
    chkDeudas = new QCheckBox(QStringLiteral("Solo a los que tienen deudas"), opciones);
    chkDevueltos = new QCheckBox(QStringLiteral("A los que tienen recibos devueltos"), opciones);
    bDesmarcar = new QPushButton(QStringLiteral("Desmarcar todos"), opciones);
    bEnviar = new QPushButton(QStringLiteral("Enviar SMS"), opciones);
    // The program has no text-message gateway: the marks are what this window prepares.
    bEnviar->setEnabled(false);
    bEnviar->setToolTip(QStringLiteral("El envío de SMS no está disponible"));
    auto *cajaOpciones = new QVBoxLayout(opciones);
    for (QWidget *w : std::initializer_list<QWidget *>{chkTodos, chkDomiciliados, chkDeudas, chkDevueltos, bDesmarcar, bEnviar})
        cajaOpciones->addWidget(w);
    cajaOpciones->addStretch();
    chkTodos->setChecked(true);

    bCerrarAbajo = new QPushButton(QStringLiteral("&Cerrar"), this);
    auto *centro = new QHBoxLayout;
    centro->addWidget(grInquilinos, 1);
    centro->addWidget(opciones);
    auto *abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(bCerrarAbajo);
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(barra);
    caja->addWidget(titulo);
    caja->addLayout(centro, 1);
    caja->addLayout(abajo);

    for (QCheckBox *c : {chkTodos, chkDomiciliados, chkDeudas, chkDevueltos})
        ui::Enlaza(c, [this, c] {
            if (c->isChecked())
                marca(c);
        });
    ui::Enlaza(bDesmarcar, [this] { bDesmarcarClick(); });
    connect(bCerrarAbajo, &QPushButton::clicked, this, &QWidget::close);

    ponTitulo();
    ui::Guarded([this] {
        creafiltro();
        grInquilinos->SetDataset(qryInquilinos);
    });
}

TfrmEnvios::~TfrmEnvios()
{
    ui::Guarded([this] { qryInquilinos->CancelUpdates(); });
}

void TfrmEnvios::ponTitulo()
{
    setWindowTitle(QStringLiteral("Envío masivo de SMS Finca ") + DameNombreFinca(finca_));
}

void TfrmEnvios::marca(QCheckBox *casilla)
{
    // The four exclude one another.
    const std::pair<QCheckBox *, TFiltroSms> filtros[] = {{chkTodos, TFiltroSms::Todos},
                                                         {chkDomiciliados, TFiltroSms::Domiciliados},
                                                         {chkDeudas, TFiltroSms::Deudas},
                                                         {chkDevueltos, TFiltroSms::Devueltos}};
    for (const auto &[c, filtro] : filtros) {
        c->setChecked(c == casilla);
        if (c == casilla)
            filtro_ = filtro;
    }
    creafiltro();
}

void TfrmEnvios::creafiltro()
{
    MarcaInquilinosSms(*qryInquilinos, finca_, filtro_);
}

void TfrmEnvios::bDesmarcarClick()
{
    qryInquilinos->DisableControls();
    for (qryInquilinos->First(); !qryInquilinos->Eof(); qryInquilinos->Next()) {
        qryInquilinos->Edit();
        qryInquilinos->FieldByName(QStringLiteral("MARCA")) = QStringLiteral("N");
        qryInquilinos->Post();
    }
    qryInquilinos->First();
    qryInquilinos->EnableControls();
}

void TfrmEnvios::bBuscarClick()
{
    const int codfinca = PideFinca(false);
    if (codfinca <= 0)
        return;
    finca_ = codfinca;
    ponTitulo();
    AbreInquilinosSms(*qryInquilinos, finca_, filtro_);
}
