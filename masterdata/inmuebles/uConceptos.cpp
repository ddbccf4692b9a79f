/*
 * Adds a billing concept to a unit or changes an existing one, in a modal dialog over a query
 * opened for that unit. The two entry routines share EditaConcepto, which puts the row in insert
 * or edit and shows TfrmConceptos over the same dataset, so the editors write straight into the
 * row. On acceptance valida checks the row and then derives the columns the user doesn't type,
 * such as the description and the tax marks. The dialog's Grabado goes back to EditaEnDialogo,
 * which needs it to know how the dialog ended.
 */
#include "masterdata/inmuebles/uConceptos.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "core/base/moduloDatos.h"
#include "core/base/textos.h"
#include "core/ventanas/edicion.h"
#include "db/dataset.h"
#include "masterdata/catalogos/abreCatalogo.h"
#include "masterdata/inmuebles/conceptos.h"
#include "ui/connect.h"
#include "ui/dbcontrols.h"
#include "ui/errors.h"
#include "ui/icons.h"

namespace {

// The opening values of a new concept: its number, no flags, the 0 % rates and a zero amount.
void IniciaConcepto(db::Dataset &conceptos, int codigoInmueble)
{
    const auto campo = [&](const char *columna) -> db::Field & { return conceptos.FieldByName(QLatin1String(columna)); };
    campo("CODINMUEBLE") = QVariant(codigoInmueble);
    // CODIGO numbers the row itself. CODCONCEPTO, the receipt concept, is left unset here for the
    // user to choose.
    campo("CODIGO") = QVariant(NuevoCodigoConcepto(codigoInmueble));
    campo("RENTA_NUEVA_REVISION") = QVariant(0.0);
    for (const char *marca : {"IVA", "RETENCION", "LIQUIDABLE", "REDONDEAR"})
        campo(marca) = "N";
    campo("IPC") = TipoOrdinario;
    // Both rates start at 0 %, in step with the N marks above; valida works the marks out again
    // from the rates finally chosen.
    campo("CODTIPOIVA") = CodigoTasaCero(QStringLiteral("COMUN_IVA"));
    campo("CODTIPOIRPF") = CodigoTasaCero(QStringLiteral("COMUN_IRPF"));
    campo("EUROIMPORTE") = QVariant(0.0);
}

// For fmAlta the concept code and the type text are not read; for fmModificacion they select the
// row and set the type shown.
void EditaConcepto(int codigoInmueble, TFormManten tipo, int codigoConcepto, const QString &tipoTexto)
{
    ui::Guarded([&] {
        db::Dataset qryConceptos(dm->datos, dm->transacion);
        PreparaConceptos(qryConceptos, tipo == fmModificacion);
        qryConceptos.ParamByName(QStringLiteral("CODINMUEBLE")) = QVariant(codigoInmueble);
        if (tipo == fmModificacion)
            qryConceptos.ParamByName(QStringLiteral("CODCONCEPTO")) = QVariant(codigoConcepto);
        qryConceptos.Open();
        // The concept is no longer there to change: leave without showing the dialog.
        if (tipo == fmModificacion && qryConceptos.IsEmpty())
            return;
        // Written without a commit; a refusal opens the dialog again over what was typed.
        EditaEnDialogo(qryConceptos, TConfirmacion::SinConfirmar, tipo, [&](TFormManten t) {
            // On a second pass the dataset is still in insert or edit, so this block is skipped.
            // Running it again would replace what was typed with the opening values.
            if (!Editando(qryConceptos)) {
                if (t == fmAlta) {
                    qryConceptos.Insert();
                    IniciaConcepto(qryConceptos, codigoInmueble);
                } else {
                    qryConceptos.Edit();
                    // The type is put in its displayed form before the dialog is built, so that
                    // the combo box finds it among its items.
                    qryConceptos.FieldByName(QStringLiteral("IPC")) = TipoMostrado(tipoTexto);
                }
            }
            TfrmConceptos frm(&qryConceptos, t, codigoInmueble);
            frm.exec();
            return frm.Grabado;
        });
    });
}

// True for one plain letter or digit without Ctrl or Alt: "r" and "R" pass, while Ctrl+R, an arrow
// key and "ñ" are left to the combo box.
bool AbreLista(QKeyEvent *tecla)
{
    const QString texto = tecla->text();
    if (texto.size() != 1 || tecla->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier))
        return false;
    const char16_t c = texto.at(0).unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

void AltaConceptoInmueble(int codigoInmueble) { EditaConcepto(codigoInmueble, fmAlta, 0, {}); }

void ModificaConceptoInmueble(int codigoInmueble, int codigoConcepto, const QString &tipo)
{
    EditaConcepto(codigoInmueble, fmModificacion, codigoConcepto, tipo);
}

// The base form builds the editors from CamposConcepto; the body then gives two of them their
// lists and adds the catalog button beside the first.
TfrmConceptos::TfrmConceptos(db::Dataset *conceptos, TFormManten tipo, int codigoInmueble, QWidget *parent)
    : TFichaCodigo(conceptos, tipo, QStringLiteral("ALQ_CONCEPTOS"), CamposConcepto(),
                   {{QStringLiteral("Concepto"),
                     {{"CODCONCEPTO"}, {"EUROIMPORTE"}, {"CODTIPOIVA", "CODTIPOIRPF"}, {"IPC"}, {"LIQUIDABLE"}, {"REDONDEAR"}}}},
                   {}, nullptr, parent),
      alta(tipo == fmAlta ? 1 : 0), codigoinmueble(codigoInmueble)
{
    setObjectName(QStringLiteral("frmConceptos"));
    setWindowTitle(QStringLiteral("Alta y modificaciones de conceptos"));
    // The customized title bar has a caption but no close button, so the dialog is left through
    // its own controls.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Valida = [this] { return valida(); };

    // The receipt concepts are read here rather than by the field table, so that the button can
    // read them again.
    qryConceptosRecibo = new db::Dataset(dm->datos, dm->transacion, this);
    // The query is that of the first entry of CamposConcepto, which therefore has to stay the
    // receipt concept's.
    qryConceptosRecibo->SetSQL(CamposConcepto().front().consulta);
    qryConceptosRecibo->Open();
    cbConcepto = Ficha->EditorDe<ui::DBLookupComboBox>(QStringLiteral("CODCONCEPTO"));
    cbConcepto->SetListSource(qryConceptosRecibo, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
    cbConcepto->installEventFilter(this);

    cbTipo = Ficha->EditorDe<ui::DBComboBox>(QStringLiteral("IPC"));
    cbTipo->SetItems(TiposConcepto(TipoMostrado(Tabla->FieldByName(QStringLiteral("IPC")).AsString())));

    bConceptosRecibo = new QPushButton(ui::ThemeIcon(QStringLiteral("document-properties")), QString(), this);
    bConceptosRecibo->setToolTip(QStringLiteral("Fichero conceptos de los recibos"));
    // Without this, Enter in one of the editors could press the catalog button.
    bConceptosRecibo->setAutoDefault(false);
    Ficha->AnadeJunto(QStringLiteral("CODCONCEPTO"), bConceptosRecibo);
    ui::Enlaza(bConceptosRecibo, &QPushButton::clicked, this, [this] { bConceptosReciboClick(); });
    Ficha->AnadeFila(QString(), new QLabel(QStringLiteral("y retención diera 99,99 euros se redondearía a 100 euros")));
}

void TfrmConceptos::bConceptosReciboClick()
{
    ui::Guarded([this] {
        AbreCatalogo(*CatalogoRejilla(QStringLiteral("AbreConceptosRecibo")));
        // The combo box keeps this same dataset as its source, so closing and opening it is enough
        // to bring in concepts changed in the catalog.
        qryConceptosRecibo->Close();
        qryConceptosRecibo->Open();
        qryConceptosRecibo->Last();
    });
}

// Typing in the receipt concept box opens its list and searches there.
bool TfrmConceptos::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cbConcepto && event->type() == QEvent::KeyPress && cbConcepto->isEnabled()) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        if (AbreLista(tecla)) {
            cbConcepto->showPopup();
            // The key that opened the list also counts as the first search letter; returning true
            // keeps the combo box from handling it a second time.
            cbConcepto->view()->keyboardSearch(tecla->text());
            return true;
        }
    }
    return TFichaCodigo::eventFilter(watched, event);
}

// Checks first and writes afterwards, so a refused row keeps the values the user typed.
bool TfrmConceptos::valida()
{
    const auto campo = [this](const char *columna) -> db::Field & { return Tabla->FieldByName(QLatin1String(columna)); };
    // The receipt concept is the one chosen by its code: two rows of the catalog may share a
    // description.
    const TDatosConcepto datos{codigoinmueble, campo("CODIGO").AsInteger(), campo("CODCONCEPTO").Value(),
                               cbConcepto->currentText()};
    // UnidadTieneConcepto is handed over as the test for a concept the unit already has.
    if (!MuestraRechazo(CompruebaConcepto(datos, UnidadTieneConcepto), *Ficha))
        return false;
    campo("DESCRIPCION") = Recorta(datos.texto);
    campo("EUROIMPORTE") = QVariant(ImporteConcepto(campo("EUROIMPORTE").Value()));
    // The marks come from the percentage of the chosen rate, so a mark can't disagree with its
    // rate code.
    campo("IVA") = MarcaTasa(PorcentajeTasa(QStringLiteral("COMUN_IVA"), campo("CODTIPOIVA").Value()));
    campo("RETENCION") = MarcaTasa(PorcentajeTasa(QStringLiteral("COMUN_IRPF"), campo("CODTIPOIRPF").Value()));
    campo("IPC") = Recorta(cbTipo->currentText());
    return true;
}
