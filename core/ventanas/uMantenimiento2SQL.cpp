/*
 * Adds a detail list below the master list, with its own dataset, search bar, buttons and deferred
 * search, and reuses the base's search and dialog routines by passing them the detail's grid and
 * fields. Foco decides which list the function keys serve: 1 for the master panel, 2 for the
 * detail panel. Detail changes are posted to the cache of qryDatos2, and are written by a later
 * detail search or by the base's FormCloseQuery. The detail statement, Campos2 and TFormAltaModi2
 * belong to the derived window, the first two before FormShow.
 */
#include "core/ventanas/uMantenimiento2SQL.h"

#include <QApplication>
#include <QHBoxLayout>

#include "core/base/moduloDatos.h"
#include "ui/connect.h"
#include "ui/errors.h"
#include "ui/icons.h"

TwndMantenimiento2SQL::TwndMantenimiento2SQL(QWidget *parent) : TwndMantenimientoSQL(parent)
{
    // Replaces the dialog flags set by the base constructor, giving an ordinary window with its
    // usual title bar buttons.
    setWindowFlags(Qt::Window);
    qryDatos2 = new db::Dataset(dm->datos, dm->transacion, this);
    qryDatos2->setObjectName(QStringLiteral("qryDatos2"));
    qryDatos2->SetCachedUpdates(true);
    // Links the detail to qryDatos as its master.
    qryDatos2->SetDataSource(qryDatos);
    dsDatos2.DataSet = qryDatos2;
    IBUpdateSQL2.SetDataSet(qryDatos2);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    pmbuscar2 = new QWidget(Panel2);
    edBuscar2 = new QLineEdit(pmbuscar2);
    edBuscar2->setObjectName(QStringLiteral("edBuscar2"));
    cbCampos2 = new QComboBox(pmbuscar2);
    auto nuevoBoton = [this](const QString &nombre, const QString &texto, const QString &consejo, const char *icono) {
        auto *b = new QToolButton(pmbuscar2);
        b->setObjectName(nombre);
        b->setText(texto);
        b->setToolTip(consejo);
        b->setIcon(ui::ThemeIcon(QString::fromLatin1(icono)));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return b;
    };
    btnAlta2 = nuevoBoton(QStringLiteral("btnAlta2"), QStringLiteral("Nuevo"), QStringLiteral("Crea un nuevo registro"), "document-new");
    btnModi2 = nuevoBoton(QStringLiteral("btnModi2"), QStringLiteral("Modificar"), QStringLiteral("Modifica el registro seleccionado"),
                          "document-edit");
    btnBorrar2 = nuevoBoton(QStringLiteral("btnBorrar2"), QStringLiteral("Borrar"), QStringLiteral("Elimina el registro seleccionado"),
                            "edit-delete");
    auto *barra = new QHBoxLayout(pmbuscar2);
    barra->addWidget(new QLabel(QStringLiteral("Buscar el texto"), pmbuscar2));
    barra->addWidget(edBuscar2, 1);
    barra->addWidget(new QLabel(QStringLiteral("En el campo"), pmbuscar2));
    cbCampos2->setSizeAdjustPolicy(QComboBox::AdjustToContents);    // the field names arrive after it is laid out
    barra->addWidget(cbCampos2);
    for (QToolButton *b : {btnAlta2, btnModi2, btnBorrar2})
        barra->addWidget(b);
    grTabla2 = new ui::DBGrid(Panel2);
    grTabla2->setObjectName(QStringLiteral("grTabla2"));
    grTabla2->SetDataset(qryDatos2);
    auto *panel = new QVBoxLayout(Panel2);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(pmbuscar2);
    panel->addWidget(grTabla2, 1);
    // The base's vertical splitter already holds Panel1, so the detail panel added after it lands
    // underneath. Splitter1 is just another name for cuerpo_.
    Splitter1 = cuerpo_;
    Splitter1->addWidget(Panel2);
    StatusBar1 = new QStatusBar(this);
    layout_->addWidget(StatusBar1);

    // A separate deferred search keeps text typed in one bar from replacing a search still waiting
    // in the other.
    busqueda2_ = new TBusquedaDiferida([this] { ui::Guarded([this] { localiza2(); }); }, this);
    enlazaBusqueda(edBuscar2, cbCampos2, [this] { cbCampos2Change(); }, [this] { edBuscar2Change(); },
                   [this](QKeyEvent *k) { return edBuscar2KeyPress(k); });
    // Received by this window, not by the button: a window built on this one replaces a button's
    // handler by disconnecting the button from itself.
    ui::Enlaza(btnAlta2, &QToolButton::clicked, this, [this] { btnAlta2Click(); });
    ui::Enlaza(btnModi2, &QToolButton::clicked, this, [this] { btnModi2Click(); });
    ui::Enlaza(btnBorrar2, &QToolButton::clicked, this, [this] { btnBorrar2Click(); });
    ui::Enlaza(grTabla2, &ui::DBGrid::doubleClicked, this, [this] { grTabla2DblClick(); });
    // The base's connection for Panel1 stays active beside this one. The two panels are siblings,
    // so a focused widget is inside one of them at most and Foco gets a single value.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ahora) {
        if (ahora && Panel2->isAncestorOf(ahora) && Foco != 2)
            Panel2Enter();
    });
    // Takes the place of the handlers the base constructors assigned; without this the base's
    // FormShow would run and leave the detail's combo empty. OnCloseQuery is left as it was, since
    // the base's version finds qryDatos2 among the children.
    OnShow = [this] { FormShow(); };
    OnKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
}

void TwndMantenimiento2SQL::FormShow()
{
    TwndMantenimientoSQL::FormShow();
    const PartesSql partes = SeparaOrden(qryDatos2->SQL());
    CadenaSql2 = partes.CadenaSql;
    CadenaOrden2 = partes.CadenaOrden;
    // Same reason as in the base: filling the combo must not fire cbCampos2Change, which would
    // move the focus to the detail's edit on opening.
    const QSignalBlocker bloqueo(cbCampos2);
    RellenaCombo(cbCampos2, Campos2);
    cbCampos2->setCurrentIndex(cbCampos2->count() ? 0 : -1);
}

void TwndMantenimiento2SQL::cbCampos2Change()
{
    PreparaBusqueda(edBuscar2, *qryDatos2, Campos2, cbCampos2->currentIndex());
}

void TwndMantenimiento2SQL::edBuscar2Change() { busqueda2_->Pide(); }

bool TwndMantenimiento2SQL::edBuscar2KeyPress(QKeyEvent *Key)
{
    // The combo's current field decides which keys the edit accepts, so the same key may pass for
    // one field and be refused for another.
    return FiltraTeclaEntera(edBuscar2, CampoElegido(*qryDatos2, Campos2, cbCampos2->currentIndex()), Key);
}

void TwndMantenimiento2SQL::localiza2()
{
    const int indice = cbCampos2->currentIndex();
    // No field chosen (-1), or an index beyond Campos2, means no search and the detail stays as it
    // is.
    if (indice < 0 || indice >= int(Campos2.size()))
        return;
    BuscaEnLista(*qryDatos2, {CadenaSql2, CadenaOrden2}, Campos2[size_t(indice)].Fieldname, edBuscar2->text());
}

void TwndMantenimiento2SQL::btnAlta2Click()
{
    // abreDialogo runs only the master's waiting search, so the detail's is run here, before its
    // row goes into insert.
    busqueda2_->Ahora();
    if (Usable(btnAlta2))
        btnAClick(grTabla2, TFormAltaModi2);
}

void TwndMantenimiento2SQL::btnModi2Click()
{
    busqueda2_->Ahora();
    // The double click on the grid arrives here without passing through the button, so a hidden or
    // disabled btnModi2 has to be tested again.
    if (Usable(btnModi2))
        btnMClick(grTabla2, TFormAltaModi2);
}

void TwndMantenimiento2SQL::btnBorrar2Click()
{
    busqueda2_->Ahora();
    // Only the cache of qryDatos2 changes here, after the user's confirmation; nothing is written
    // at this point.
    btnBClick(grTabla2);
}
void TwndMantenimiento2SQL::grTabla2DblClick() { btnModi2Click(); }
void TwndMantenimiento2SQL::Panel2Enter() { Foco = 2; }

void TwndMantenimiento2SQL::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    // Foco is 0 until a panel takes the focus, so the master's rules hold at first and whenever
    // the detail was not the last one used.
    if (Foco != 2) {
        TwndMantenimientoSQL::FormKeyDown(Key, Shift);
        return;
    }
    // In the detail Escape is swallowed and does nothing, while in the master it closes the
    // window.
    if (Key == Qt::Key_Escape) {
        Key = 0;
        return;
    }
    const std::pair<int, QToolButton *> teclas[] = {{Qt::Key_F2, btnAlta2}, {Qt::Key_F3, btnModi2}, {Qt::Key_F10, btnBorrar2}};
    for (const auto &[tecla, boton] : teclas)
        if (Key == tecla && Usable(boton)) {
            // Zero marks the key as used, and also keeps the remaining pairs from matching: after
            // F2 the loop compares 0 with F3 and F10. When the button is hidden or disabled the
            // key is left untouched.
            Key = 0;
            boton->click();
        }
}

void TwndMantenimiento2SQL::btnPrimero2Click()
{
    // A detail that is not open is left alone; the other three movements follow the same rule.
    if (qryDatos2->Active())
        qryDatos2->First();
}

void TwndMantenimiento2SQL::btnUltimo2Click()
{
    if (qryDatos2->Active())
        qryDatos2->Last();
}

void TwndMantenimiento2SQL::btnAnterior2Click()
{
    // At the beginning there is no earlier row to go to, so the call does nothing;
    // btnSiguiente2Click does the same at the end.
    if (qryDatos2->Active() && !qryDatos2->Bof())
        qryDatos2->Prior();
}

void TwndMantenimiento2SQL::btnSiguiente2Click()
{
    if (qryDatos2->Active() && !qryDatos2->Eof())
        qryDatos2->Next();
}
