/*
 * Lets the user pick which certificate of the store is used for the NIF queries, and brings new
 * certificates in from PKCS#12 files. ConfiguraCertificado runs FormShow before exec, so the list
 * is filled and the current choice selected by the time the window appears. The choice itself is
 * written to a file; the VERIFACTU row serves to carry the edit state, which a change of selection
 * switches on and saving discards. Both import routes pass through ImportaYAvisa and end in
 * muestraImportado, which fills the list again and selects the newcomer.
 */
#include "invoicing/verifactu/uCertificadoDni.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/comun/umensajes.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/ficha.h"
#include "invoicing/verifactu/certificados.h"
#include "invoicing/verifactu/consultaNif.h"
#include "invoicing/verifactu/eleccionCertificado.h"
#include "ui/errors.h"
#include "ui/filedialog.h"

namespace {

// Nothing of the row is shown: the dialog keeps it only so that its first opening leaves the
// company's settings row in place.
const std::vector<CampoFicha> CamposCertificadoDni = {
    {"CODIGO", {}, Editor::Ninguno},
    {"TIPOFACTURA", {}, Editor::Ninguno},
    {"DESTIPOFACTURA", {}, Editor::Ninguno},
};

} // namespace

void ConfiguraCertificado()
{
    // Built on the heap: the window frees itself once closed (the base window's contract).
    auto *frm = new Tfrmcertificadodni;
    // When FormShow fails the window is not run, so it cannot free itself by closing and has to be
    // deleted here. After exec the pointer must not be used again.
    if (ui::Guarded([frm] { frm->FormShow(); }))
        frm->exec();
    else
        delete frm;
}

Tfrmcertificadodni::Tfrmcertificadodni(QWidget *parent) : TfrmHijoM(parent)
{
    setObjectName(QStringLiteral("frmcertificadodni"));
    setWindowTitle(QStringLiteral("Configuración del certificado para consultar los DNI/CIF"));
    for (ui::BarItem *b : {btnInsert, btnDelete, btncancel, banterior, bsiguiente, bBuscar, bimprimir})
        b->SetVisibility(ui::BarItem::Visibility::Never);

    DeclaraFicha(QStringLiteral("VERIFACTU"), CamposCertificadoDni);
    PageControl1 = new QTabWidget(Panel3);
    auto *pagina = new QWidget(PageControl1);
    auto *columna = new QVBoxLayout(pagina);
    columna->addWidget(new QLabel(QStringLiteral("Certificado digital de la empresa"), pagina));
    auto *fila = new QHBoxLayout;
    lbCertificados = new QListWidget(pagina);
    lbCertificados->setMinimumSize(420, 160);
    bImportar = new QPushButton(QStringLiteral("Importar certificado..."), pagina);
    // With auto-default off, Enter does not start an import.
    bImportar->setAutoDefault(false);
    bImportar->setToolTip(QStringLiteral("Añadir al almacén un certificado de un fichero .p12 o .pfx"));
    fila->addWidget(lbCertificados, 1);
    fila->addWidget(bImportar, 0, Qt::AlignTop);
    columna->addLayout(fila);
    PageControl1->addTab(pagina, QStringLiteral("Certificado digital"));
    (new QVBoxLayout(Panel3))->addWidget(PageControl1);

    ui::Enlaza(btnpost, [this] { bPostClick(); });
    // Moving the selection counts as a change and puts the row in edit. The Active test is needed
    // because the list can signal while the dataset is still closed, and the Browse test avoids a
    // second Edit on a row already being edited.
    ui::Enlaza(lbCertificados, &QListWidget::currentRowChanged, this, [this] {
        if (qryDatos->Active() && qryDatos->State() == db::DatasetState::Browse)
            qryDatos->Edit();
    });
    ui::Enlaza(bImportar, [this] { bImportarClick(); });
}

void Tfrmcertificadodni::FormShow()
{
    qryDatos->Open();
    // An empty table gets its row, with CODIGO 1, posted at once, so that the later Edit calls
    // work on a stored row.
    if (qryDatos->IsEmpty()) {
        qryDatos->Insert();
        qryDatos->FieldByName(QStringLiteral("CODIGO")).SetValue(1);
        qryDatos->FieldByName(QStringLiteral("TIPOFACTURA")).SetValue(QStringLiteral("F1"));
        qryDatos->FieldByName(QStringLiteral("DESTIPOFACTURA"))
            .SetValue(QStringLiteral("F1 Factura ( artículo 6 , 7.2 y 7.3 del RD 1619/2012 )"));
        qryDatos->Post();
    }
    llenaLista();
    // Selecting the entry above put the row in edit: opening is no change.
    if (Editando(*qryDatos))
        qryDatos->Cancel();
    // bPostClick does not look at the edit state, so the button is enabled by hand: the
    // certificate found on opening can be confirmed without touching the list.
    btnpost->setEnabled(true);
}

void Tfrmcertificadodni::llenaLista()
{
    // The texts keep the order of ListarCertificados, so a row of the list is also the position
    // that bPostClick hands to EscribeEleccionCertificado: three names give rows 0 to 2.
    QStringList nombres;
    ListarCertificados(nombres);
    QStringList textos;
    for (const QString &nombre : nombres)
        textos << TextoCertificado(nombre);
    // Blocks the list's signals until the function returns; otherwise clearing, filling and
    // selecting would each reach the currentRowChanged handler and put the row in edit.
    const QSignalBlocker sinAvisos(lbCertificados);
    lbCertificados->clear();
    lbCertificados->addItems(textos);
    // By the name the file keeps: a position would point at another certificate once the store changed.
    lbCertificados->setCurrentRow(PosicionCertificado(FicheroCertificadoConsultaNif(), textos));
}

void Tfrmcertificadodni::bPostClick()
{
    // currentRow is -1 when nothing is selected, which includes an empty list.
    const int posicion = lbCertificados->currentRow();
    if (posicion < 0) {
        MostrarMensaje(QStringLiteral("Debe indicar el certificado de su empresa"), kError, kBotonOk);
        lbCertificados->setFocus();
        return;
    }
    // A returned value is the text of the failure: it is shown and the window stays open with the
    // selection as it was.
    if (const auto fallo = EscribeEleccionCertificado(FicheroCertificadoConsultaNif(), posicion,
                                                      lbCertificados->item(posicion)->text())) {
        MostrarMensaje(*fallo, kError, kBotonOk);
        return;
    }
    // The choice lives in the file, not in the row: nothing of the row is left to save or ask about.
    DescartaCambios(*qryDatos);
    close();
}

namespace {

// The certificate's display name once it is in the store; a refusal told, and nothing.
QString ImportaYAvisa(const QString &fichero, const QString &clave)
{
    const TCertificadoImportado importado = ImportaCertificado(fichero, clave);
    // The empty name returned after a refusal is what the callers test; the user has already been
    // told, so they add no message.
    if (!importado.fallo.isEmpty()) {
        MostrarMensaje(importado.fallo, kError, kBotonOk);
        return {};
    }
    return importado.nombre;
}

} // namespace

QString ImportaCertificadoElegido(QWidget *padre)
{
    const QString fichero = ui::AskFileName({.kind = ui::FileQuestion::Kind::Open,
                                            .parent = padre,
                                            .caption = QStringLiteral("Importar certificado"),
                                            .filter = QStringLiteral("Certificados (*.p12 *.pfx);;Todos (*)")});
    if (fichero.isEmpty())
        return {};
    // An empty password can be a real answer, so aceptado, not the text, tells a cancelled
    // question from an accepted one.
    bool aceptado = false;
    const QString clave = QInputDialog::getText(padre, QStringLiteral("Importar certificado"),
                                                QStringLiteral("Contraseña del certificado:"), QLineEdit::Password, {},
                                                &aceptado);
    return aceptado ? ImportaYAvisa(fichero, clave) : QString();
}

void Tfrmcertificadodni::bImportarClick()
{
    const QString nombre = ImportaCertificadoElegido(this);
    if (!nombre.isEmpty())
        muestraImportado(nombre);
}

// Does the same as the button but with the file and password given, so no question is asked. True
// means that the store took the file, even if the list then finds no entry to select.
bool Tfrmcertificadodni::ImportaDesde(const QString &fichero, const QString &clave)
{
    const QString nombre = ImportaYAvisa(fichero, clave);
    if (nombre.isEmpty())
        return false;
    muestraImportado(nombre);
    return true;
}

void Tfrmcertificadodni::muestraImportado(const QString &nombre)
{
    // The list must be filled first: the new entry is not in it yet, and llenaLista selects the
    // certificate of the choice file, which would override a selection made earlier.
    llenaLista();
    // The entry is searched by the same TextoCertificado text the list was filled with; of several
    // equal texts the first is taken. The signals are no longer blocked here, so selecting a
    // different row puts the dataset in edit.
    const QList<QListWidgetItem *> encontrados = lbCertificados->findItems(TextoCertificado(nombre), Qt::MatchExactly);
    if (!encontrados.isEmpty())
        lbCertificados->setCurrentItem(encontrados.first());
}
