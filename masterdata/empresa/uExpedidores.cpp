#include "masterdata/empresa/uExpedidores.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comun/nif.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/ficha.h"
#include "masterdata/catalogos/eligeMunicipio.h"
#include "masterdata/empresa/expedidores.h"
#include "masterdata/empresa/identificacion.h"
#include "ui/dbcontrols.h"
#include "ui/errors.h"

void AbreExpedidores()
{
    auto *frm = new TfrmExpedidores;    // frees itself once closed
    frm->exec();
}

TfrmExpedidores::TfrmExpedidores(QWidget *parent) : TfrmHijoM(parent)
{
    setObjectName(QStringLiteral("frmExpedidores"));
    setWindowTitle(QStringLiteral("Fichero de expedidores"));
    bBuscar->SetVisibility(ui::BarItem::Visibility::Never);
    bimprimir->SetVisibility(ui::BarItem::Visibility::Never);

    auto *columna = new QVBoxLayout(Panel3);
    columna->addWidget(DeclaraFicha(QStringLiteral("ALQ_EXPEDIDOR"), CamposExpedidor(), PaginasExpedidor(),
                                    QLatin1String(SqlExpedidores)));
    edNif = Ficha->EditorDe<ui::DBEdit>(QStringLiteral("NIF"));
    cbAdmHacienda = Ficha->EditorDe<ui::DBLookupComboBox>(QStringLiteral("REP_ADMHACIENDA"));
    const std::pair<QToolButton **, const char *> pickers[] = {
        {&btnPoblacion, "POBLACION_EXPEDICION"}, {&btnRepPoblacion, "REP_POB"}, {&btnFianzaPoblacion, "FIANZA_POB"}};
    for (const auto &[boton, junto] : pickers) {
        *boton = BotonMunicipio(this);
        Ficha->AnadeJunto(QLatin1String(junto), *boton);
    }

    Valida = [this] { return valida(); };
    ui::Enlaza(btnInsert, [this] { bInsertClick(); });
    ui::Enlaza(btnPoblacion, [this] { btnPoblacionClick(); });
    ui::Enlaza(btnRepPoblacion, [this] { btnRepPoblacionClick(); });
    ui::Enlaza(btnFianzaPoblacion, [this] { btnFianzaPoblacionClick(); });
    // The pages stay put while a row is being edited.
    connect(qryDatos, &db::Dataset::stateChanged, this, [this] { Ficha->Paginas()->tabBar()->setEnabled(!Editando(*qryDatos)); });
    qryDatos->OnNewRecord = [](db::Dataset &fila) { fila.FieldByName(QStringLiteral("CODIGO")) = NuevoCodigoExpedidor(); };

    ui::Guarded([this] { qryDatos->Open(); });
}

bool TfrmExpedidores::valida()
{
    const auto rechazo = CompruebaExpedidor(qryDatos->FieldByName(QStringLiteral("NOMBRE")).AsString());
    if (rechazo) {
        MostrarMensaje(rechazo->texto, kInformacion, kBotonOk);
        Ficha->Enfoca(rechazo->campo);
    }
    return !rechazo;
}

void TfrmExpedidores::bInsertClick()
{
    TfrmHijoM::bInsertClick();
    Ficha->Enfoca(QStringLiteral("NOMBRE"));
}

void TfrmExpedidores::edNifExit()
{
    if (!Editando(*qryDatos))
        return;
    db::Field &nif = qryDatos->FieldByName(QStringLiteral("NIF"));
    // A NIF read from the database is kept as it is until it is typed again.
    if (nif.Value() == nif.OldValue() && qryDatos->State() != db::DatasetState::Insert)
        return;
    if (nif.AsString().trimmed().isEmpty())
        return;
    CompletaNifEn(nif, nif.AsString());
}

void TfrmExpedidores::btnPoblacionClick() { EligeMunicipio(*qryDatos, QStringLiteral("POBLACION_EXPEDICION")); }

void TfrmExpedidores::btnRepPoblacionClick()
{
    if (EligeMunicipio(*qryDatos, QStringLiteral("REP_POB"), QStringLiteral("REP_PROVINCIA")))
        Ficha->Enfoca(QStringLiteral("REP_CP"));
}

void TfrmExpedidores::btnFianzaPoblacionClick()
{
    if (EligeMunicipio(*qryDatos, QStringLiteral("FIANZA_POB"), QStringLiteral("FIANZA_PROVINCIA")))
        Ficha->Enfoca(QStringLiteral("FIANZA_CP"));
}

bool TfrmExpedidores::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edNif && event->type() == QEvent::FocusOut) {
        // Leaving the box for another control of the window, not the window losing the focus.
        const Qt::FocusReason razon = static_cast<QFocusEvent *>(event)->reason();
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
            ui::Guarded([this] { edNifExit(); });
    } else if (watched == cbAdmHacienda && event->type() == QEvent::KeyPress) {
        // A letter or digit drops the list down; the key then picks the entry it starts.
        const QString tecla = static_cast<QKeyEvent *>(event)->text();
        if (!tecla.isEmpty() && tecla.front().isLetterOrNumber() && cbAdmHacienda->isEnabled())
            cbAdmHacienda->showPopup();
    }
    return TfrmHijoM::eventFilter(watched, event);
}
