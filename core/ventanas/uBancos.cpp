/*
 * Shows banks above and branches below from two datasets, moves through them from four search
 * boxes and opens the add/change dialogs over their rows. Each Selecciona function creates a
 * browser, opens it on the codes it was given, runs it modally and copies back the rows left
 * current. Abre has to run before exec(), since the constructor only prepares the queries.
 */
#include "core/ventanas/uBancos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/comun/formularios.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/uAltaBancos.h"
#include "core/ventanas/uHijoM.h"
#include "core/ventanas/uSucursales.h"
#include "db/dataset.h"
#include "ui/dbgrid.h"
#include "ui/errors.h"
#include "ui/uppercase.h"

namespace {

// Common body of both pickers. abierto separates a failed opening, where the empty result must not
// overwrite the caller's codes, from a browser closed with no current row, where empty codes are a
// real answer.
TBancoSucursal AbreSelector(const QString &titulo, const QString &banco, const QString &sucursal, bool &abierto)
{
    TfrmBancos frm;
    frm.setWindowTitle(titulo);
    abierto = frm.Abre(banco, sucursal);
    if (!abierto)
        return {};
    // The result of exec() is ignored: there is no cancelling here, and the current rows count
    // however the window was closed.
    frm.exec();
    return frm.Seleccion();
}

// The search boxes are upper case; each change moves its list to the first row that starts so.
void EnlazaBusqueda(QLineEdit *caja, db::Dataset *lista, const QString &campo, QObject *contexto)
{
    ui::Enlaza(caja, &QLineEdit::textChanged, contexto, [caja, lista, campo](const QString &texto) {
        // Typing a into an empty box: KeepUpperCase returns A, which differs from a, so this call
        // stops and the search is left to the call that A set off.
        if (ui::KeepUpperCase(caja, texto) != texto)
            return;    // it came back here with the upper-case text, and moved the list
        PosicionaPorPrefijo(*lista, campo, texto);
    });
}

} // namespace

void SeleccionaBancoSucursal(QString &banco, QString &sucursal)
{
    bool abierto = false;
    const TBancoSucursal elegido =
        AbreSelector(QStringLiteral("Fichero de Bancos y Sucursales"), banco, sucursal, abierto);
    if (!abierto)
        return;
    banco = elegido.banco;
    sucursal = elegido.sucursal;
}

void SeleccionaBancoReceptor(QString &banco, QString &sucursal, QString &sufijo)
{
    bool abierto = false;
    const TBancoSucursal elegido =
        AbreSelector(QStringLiteral("Banco/Sucursal receptor del fichero"), banco, sucursal, abierto);
    if (!abierto)
        return;
    banco = elegido.banco;
    sucursal = elegido.sucursal;
    // The suffix is output only; it plays no part in positioning the browser.
    sufijo = elegido.sufijo;
}

TfrmBancos::TfrmBancos(QWidget *parent) : ui::Form(parent)
{
    InstalaAvisoErrores();
    setObjectName(QStringLiteral("frmBancos"));
    setWindowTitle(QStringLiteral("Fichero de Bancos y Sucursales"));
    setSizeGripEnabled(true);
    resize(640, 560);

    qryBancos = new db::Dataset(dm->datos, dm->transacion, this);
    qryBancos->setObjectName(QStringLiteral("qryBancos"));
    qrySucursales = new db::Dataset(dm->datos, dm->transacion, this);
    qrySucursales->setObjectName(QStringLiteral("qrySucursales"));
    PreparaListasBancos(*qryBancos, *qrySucursales);

    grBancos = new ui::DBGrid(this);
    grBancos->SetColumns({{QStringLiteral("CODBANCO"), QStringLiteral("Banco")},
                          {QStringLiteral("DESBANCO"), QStringLiteral("Nombre")},
                          {QStringLiteral("SUFIJO"), QStringLiteral("Sufijo")},
                          {QStringLiteral("SWIFT"), QStringLiteral("Bic/Swift")}});
    grSucursales = new ui::DBGrid(this);
    grSucursales->SetColumns({{QStringLiteral("CODSUCUR"), QStringLiteral("Sucursal")},
                              {QStringLiteral("DESSUCUR"), QStringLiteral("Nombre")}});

    edCodBanco = new QLineEdit(this);
    edNomBanco = new QLineEdit(this);
    edCodSucursal = new QLineEdit(this);
    edNomSucursal = new QLineEdit(this);
    // The code box and the name box of a list move the same cursor, so the one changed last
    // decides the current row.
    EnlazaBusqueda(edCodBanco, qryBancos, QStringLiteral("CODBANCO"), this);
    EnlazaBusqueda(edNomBanco, qryBancos, QStringLiteral("DESBANCO"), this);
    EnlazaBusqueda(edCodSucursal, qrySucursales, QStringLiteral("CODSUCUR"), this);
    EnlazaBusqueda(edNomSucursal, qrySucursales, QStringLiteral("DESSUCUR"), this);

    btnAltaBanco = new QPushButton(QStringLiteral("Nuevo banco"), this);
    btnModiBanco = new QPushButton(QStringLiteral("Modificar banco"), this);
    btnAltaSucursal = new QPushButton(QStringLiteral("Nueva sucursal"), this);
    btnModiSucursal = new QPushButton(QStringLiteral("Modificar sucursal"), this);
    bAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    // Otherwise Enter in a search box could press one of these buttons.
    for (QPushButton *b : {btnAltaBanco, btnModiBanco, btnAltaSucursal, btnModiSucursal, bAceptar})
        b->setAutoDefault(false);

    auto *busquedaBancos = new QGridLayout;
    busquedaBancos->addWidget(new QLabel(QStringLiteral("Banco"), this), 0, 0);
    busquedaBancos->addWidget(edCodBanco, 0, 1);
    busquedaBancos->addWidget(new QLabel(QStringLiteral("Nombre"), this), 0, 2);
    busquedaBancos->addWidget(edNomBanco, 0, 3);
    busquedaBancos->setColumnStretch(3, 1);
    auto *busquedaSucursales = new QGridLayout;
    busquedaSucursales->addWidget(new QLabel(QStringLiteral("Sucursal"), this), 0, 0);
    busquedaSucursales->addWidget(edCodSucursal, 0, 1);
    busquedaSucursales->addWidget(new QLabel(QStringLiteral("Nombre"), this), 0, 2);
    busquedaSucursales->addWidget(edNomSucursal, 0, 3);
    busquedaSucursales->setColumnStretch(3, 1);
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {btnAltaBanco, btnModiBanco, btnAltaSucursal, btnModiSucursal})
        botones->addWidget(b);
    botones->addStretch();
    botones->addWidget(bAceptar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(busquedaBancos);
    layout->addWidget(grBancos, 3);
    layout->addLayout(busquedaSucursales);
    layout->addWidget(grSucursales, 2);
    layout->addLayout(botones);

    ui::Enlaza(btnAltaBanco, &QPushButton::clicked, this, [this] { AltaBanco(); });
    ui::Enlaza(btnModiBanco, &QPushButton::clicked, this, [this] { ModificaBanco(); });
    ui::Enlaza(btnAltaSucursal, &QPushButton::clicked, this, [this] {
        // A branch needs a bank to belong to, and AltaSucursal does not check for one, so without
        // a current bank the click stops here.
        if (!qryBancos->HasCurrentRow())
            return;
        AltaSucursal(qryBancos->FieldByName(QStringLiteral("CODBANCO")).AsString());
    });
    ui::Enlaza(btnModiSucursal, &QPushButton::clicked, this, [this] { ModificaSucursal(); });
    // Closing is all Aceptar does; the choice is read afterwards by Seleccion().
    ui::Enlaza(bAceptar, &QPushButton::clicked, this, [this] { close(); });
    OnShow = [this] { FormShow(); };
}

bool TfrmBancos::Abre(const QString &banco, const QString &sucursal)
{
    return ui::Guarded([&] {
        // Both lists must be open before the boxes are filled, because setText fires textChanged,
        // which searches the dataset at once.
        qryBancos->Open();
        qrySucursales->Open();
        grBancos->SetDataset(qryBancos);
        grSucursales->SetDataset(qrySucursales);
        // The bank first: its branches are the list the branch code is looked for in.
        edCodBanco->setText(banco);
        // An empty code put in an empty box changes nothing, so textChanged does not fire and no
        // search is made for it.
        edCodSucursal->setText(sucursal);
    });
}

TBancoSucursal TfrmBancos::Seleccion() const
{
    // If reading the rows fails, the assignment below never happens and this default value is what
    // the caller gets.
    TBancoSucursal actual;
    ui::Guarded([&] { actual = BancoSucursalActual(*qryBancos, *qrySucursales); });
    return actual;
}

void TfrmBancos::FormShow()
{
    edCodBanco->setFocus();
}

bool TfrmBancos::EditaBanco(TFormManten tipo)
{
    // In the shared transaction with no commit of its own: the opener commits the whole step.
    return EditaEnDialogo(*qryBancos, TConfirmacion::SinConfirmar, tipo, [this](TFormManten t) {
        // This step can run again after a refusal. A row still being edited is then taken as it
        // is, which keeps what was typed; a second Insert would start a blank one.
        if (!Editando(*qryBancos))
            t == fmAlta ? qryBancos->Insert() : qryBancos->Edit();
        TfrmAltaBancos frm(qryBancos, t, this);
        frm.exec();
        return frm.Grabado;
    });
}

bool TfrmBancos::EditaSucursal(TFormManten tipo, const QString &codbanco)
{
    return EditaEnDialogo(*qrySucursales, TConfirmacion::SinConfirmar, tipo, [&](TFormManten t) {
        if (!Editando(*qrySucursales)) {
            if (t == fmAlta) {
                qrySucursales->Insert();
                // Set as soon as the row exists, so that the new branch belongs to the bank given.
                // A reopened insert skips this, having its code already.
                qrySucursales->FieldByName(QStringLiteral("CODBANCO")) = codbanco;
            } else {
                qrySucursales->Edit();
            }
        }
        TfrmSucursal frm(qrySucursales, t, codbanco, this);
        frm.exec();
        return frm.Grabado;
    });
}

void TfrmBancos::AltaBanco()
{
    // A new bank read again takes its place in the list's order.
    ui::Guarded([this] {
        // The list is read again only when the edit succeeded; otherwise it stays as it is.
        if (EditaBanco(fmAlta))
            ReabrirYLocalizar(*qryBancos, QStringLiteral("CODBANCO"));
    });
}

void TfrmBancos::ModificaBanco()
{
    if (!qryBancos->HasCurrentRow())
        return;
    // Unlike an addition, a change is not followed by ReabrirYLocalizar here, so the result of
    // EditaBanco is not needed.
    ui::Guarded([this] { EditaBanco(fmModificacion); });
}

void TfrmBancos::AltaSucursal(const QString &codbanco)
{
    // Code columns can arrive padded with blanks, so "12  " becomes "12" before it goes into the
    // new row.
    const QString banco = codbanco.trimmed();
    ui::Guarded([&] {
        if (EditaSucursal(fmAlta, banco))
            ReabrirYLocalizar(*qrySucursales, QStringLiteral("CODSUCUR"));
    });
}

void TfrmBancos::ModificaSucursal()
{
    if (!qrySucursales->HasCurrentRow())
        return;
    ui::Guarded([this] {
        // The bank code is taken from the branch row itself and not from qryBancos, so it is the
        // one stored with the branch being changed.
        EditaSucursal(fmModificacion, qrySucursales->FieldByName(QStringLiteral("CODBANCO")).AsString().trimmed());
    });
}
