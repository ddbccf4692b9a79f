/*
 * Provides the search dialog the pickers derive from, and EjecutaBusqueda, which runs it. On
 * showing, the statement in qrybuscar is split into body and order, the query is opened and the
 * combo filled from the global CamposBusqueda. Typing goes through a deferred search to Localiza.
 * The statement must be set before the dialog is shown, and a derived dialog sets its
 * CamposBusqueda entries before calling the base FormShow.
 */
#include "core/ventanas/uBuscar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/uHijoM.h"
#include "db/error.h"
#include "ui/errors.h"
#include "ui/uppercase.h"

// One table shared by the dialogs: FormCreate blanks the captions an earlier one left, but the
// field names stay until overwritten.
TCampos CamposBusqueda;

TTfrmBuscar::TTfrmBuscar(QWidget *parent) : ui::Form(parent)
{
    InstalaAvisoErrores();
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    qrybuscar = new db::Dataset(dm->datos, dm->transacion, this);
    qrybuscar->setObjectName(QStringLiteral("qrybuscar"));
    dsBusca.DataSet = qrybuscar;
    cxGrid1 = new ui::DBGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->SetDataset(qrybuscar);
    cxGrid1->SetFooterVisible(true);
    cxGrid1DBTableView1 = cxGrid1->View();
    Panel1 = new QWidget(this);
    FlatButton1 = new QPushButton(QStringLiteral("&Seleccionar"), Panel1);
    FlatButton2 = new QPushButton(QStringLiteral("&Cancelar"), Panel1);
    for (QPushButton *b : {FlatButton1, FlatButton2})
        b->setAutoDefault(false);
    cbCampos = new QComboBox(Panel1);
    edBuscar = new QLineEdit(Panel1);
    edBuscar->setObjectName(QStringLiteral("edBuscar"));
    auto *barra = new QHBoxLayout(Panel1);
    barra->addWidget(edBuscar, 1);
    barra->addWidget(cbCampos);
    barra->addWidget(FlatButton1);
    barra->addWidget(FlatButton2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(Panel1);

    // edBuscarOnChange is looked up when the search fires, not now, so a derived constructor can
    // still replace it.
    busqueda_ = new TBusquedaDiferida([this] { ui::Guarded(edBuscarOnChange); }, this);
    edBuscarOnChange = [this] { edBuscarChange(); };
    ui::Enlaza(FlatButton1, [this] { FlatButton1Click(); });
    ui::Enlaza(FlatButton2, &QPushButton::clicked, this, [this] { FlatButton2Click(); });
    ui::Enlaza(cxGrid1, &ui::DBGrid::doubleClicked, this, [this] { cxGrid1DBTableView1DblClick(); });
    ui::Enlaza(cbCampos, &QComboBox::currentIndexChanged, this, [this] { cbCamposChange(); });
    ui::TypeInUpperCase(edBuscar);
    connect(edBuscar, &QLineEdit::textChanged, this, [this] { busqueda_->Pide(); });
    // The filter sees the keys of edBuscar before the box does, which lets edBuscarKeyPress take
    // Enter and drop unwanted keys.
    edBuscar->installEventFilter(this);
    OnShow = [this] { FormShow(); };
    OnKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
    FormCreate();
}

TTfrmBuscar::~TTfrmBuscar() = default;

void TTfrmBuscar::FormCreate()
{
    for (TReg &r : CamposBusqueda)
        r.Texto.clear();
    cbCampos->clear();
}

void TTfrmBuscar::FormShow()
{
    // Split before any search runs, while SQL() is still the caller's statement; Localiza passes
    // both parts to each later search.
    const PartesSql partes = SeparaOrden(qrybuscar->SQL());
    CadenaSql = partes.CadenaSql;
    CadenaOrden = partes.CadenaOrden;
    qrybuscar->Open();
    RellenaCombo();
    if (cbCampos->count()) {
        // Blocked because the explicit call below does the work once, also when the combo is empty
        // or already at index 0.
        const QSignalBlocker bloqueo(cbCampos);
        cbCampos->setCurrentIndex(0);
    }
    cbCamposChange();
    edBuscar->setFocus();
}

void TTfrmBuscar::RellenaCombo()
{
    // Filling the combo moves its index, and the signal would run cbCamposChange before the list
    // is complete.
    const QSignalBlocker bloqueo(cbCampos);
    ::RellenaCombo(cbCampos, CamposBusqueda);
}

void TTfrmBuscar::cbCamposChange()
{
    const int longitud = LongitudBusqueda(CampoElegido(*qrybuscar, CamposBusqueda, cbCampos->currentIndex()));
    // A length of 5 lets five characters in; 0 or less sets no limit of the field's own and
    // restores 32767, the QLineEdit default.
    edBuscar->setMaxLength(longitud > 0 ? longitud : 32767);
    {
        const QSignalBlocker bloqueo(edBuscar);
        edBuscar->clear();
    }
    edBuscar->setFocus();
    // Requested by hand, since the blocked clear() above sent no textChanged.
    busqueda_->Pide();
    busqueda_->Ahora();    // a new field lists its rows at once
}

void TTfrmBuscar::edBuscarChange() { Localiza(); }

bool TTfrmBuscar::edBuscarKeyPress(QKeyEvent *Key)
{
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) {
        // Accepting can run a database search, and Qt does not support exceptions leaving an event
        // handler.
        ui::Guarded([this] { FlatButton1Click(); });
        return true;
    }
    // The answer goes back through eventFilter, where true keeps the key from reaching edBuscar.
    return FiltraTeclaEntera(edBuscar, CampoElegido(*qrybuscar, CamposBusqueda, cbCampos->currentIndex()), Key);
}

bool TTfrmBuscar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edBuscar && event->type() == QEvent::KeyPress)
        return edBuscarKeyPress(static_cast<QKeyEvent *>(event));
    return ui::Form::eventFilter(watched, event);
}

void TTfrmBuscar::Localiza()
{
    const int indice = cbCampos->currentIndex();
    if (indice < 0 || indice >= int(CamposBusqueda.size()))
        return;
    LocalizaEn(*qrybuscar, {CadenaSql, CadenaOrden}, CamposBusqueda[size_t(indice)].Fieldname, edBuscar->text(),
               ModoBusqueda::Dialogo);
}

void TTfrmBuscar::FlatButton1Click()
{
    busqueda_->Ahora();    // the row chosen is one of what was typed
    // With no matching row the dialog stays open and nothing is accepted.
    if (!qrybuscar->HasCurrentRow())
        return;
    // EjecutaBusqueda goes by this flag and not by the result of exec().
    btnAceptar = true;
    close();
}

void TTfrmBuscar::FlatButton2Click()
{
    btnAceptar = false;
    close();
}

void TTfrmBuscar::cxGrid1DBTableView1DblClick() { ui::Guarded([this] { FlatButton1Click(); }); }

void TTfrmBuscar::FormKeyDown(int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Escape) {
        Key = 0;
        FlatButton2Click();
    }
}

bool EjecutaBusqueda(TTfrmBuscar &dialogo, QString &campo, const QString &textoError,
                     const std::function<void()> &alElegir)
{
    // Cleared first, so that closing by a way other than Seleccionar counts as no choice.
    dialogo.btnAceptar = false;
    dialogo.exec();
    if (!dialogo.btnAceptar)
        return false;
    try {
        QString valor = dialogo.qrybuscar->FieldByName(campo).AsString();
        // Only trailing blanks go: " 12  " becomes " 12".
        while (valor.endsWith(u' '))
            valor.chop(1);    // CHAR columns arrive blank-padded
        // Assigned after the read has succeeded, so on a failure campo still holds the column
        // name.
        campo = valor;
    } catch (const db::Error &e) {
        // The caller's column missing is the program's fault, and TextoError says so.
        MostrarMensaje(textoError + TextoError(e), kError, kBotonOk);
        return false;
    }
    // Runs while the dialog still has the chosen row current, so the callback can read further
    // columns from it.
    if (alElegir)
        alElegir();
    return true;
}
