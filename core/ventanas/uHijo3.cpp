/*
 * Puts an editable grid over qryDatos in place of the free panel of TfrmHijoM, and swaps in its
 * own save, delete and close handlers. The base constructor taking SinCreacion builds the query,
 * the toolbar and the dataset events; this one adds the page and the grid and then calls
 * FormCreate itself. The inherited events still run under these handlers, so a posted row is
 * written and committed by the base's AfterPost.
 */
#include "core/ventanas/uHijo3.h"

#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/importes.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/edicion.h"

namespace {
}

// The base part is built before the members, so qryDatos already exists when IBUpdateSQL1 receives
// it.
TfrmHijo3::TfrmHijo3(QWidget *parent) : TfrmHijoM(parent, SinCreacion{}), IBUpdateSQL1(qryDatos)
{
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    PageControl1->addTab(TabSheet1, QStringLiteral("Datos"));
    cxGrid1 = new ui::DBGrid(TabSheet1);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1DBTableView1 = cxGrid1->View();
    cxGrid1->SetDataset(dsDatos.DataSet);
    cxGrid1->SetMultiSelect(true);
    cxGrid1->SetEditable(true);
    // The shared content style's white and font, but the palette's text colour: its grey reads as a
    // disabled grid, and these cells are edited in place.
    cxGrid1->SetContentStyle(dm->cxStyle3.fondo, QColor(), dm->cxStyle3.fuente);
    cxGrid1->SetSelectionStyle(dm->cxStyle1.fondo, dm->cxStyle1.texto);
    cxGrid1DBTableView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *pagina = new QVBoxLayout(TabSheet1);
    pagina->addWidget(cxGrid1);
    // The base left Panel3 null; base code that uses it, such as DeclaraFicha, now gets the page
    // control.
    Panel3 = PageControl1;
    static_cast<QVBoxLayout *>(layout())->addWidget(PageControl1, 1);

    spCodigo = new db::StoredProc(dm->datos, dm->transacion);

    btnpost->OnClick = btnpost2->OnClick = [this] { bPostClick(); };
    btnDelete->OnClick = btnDelete2->OnClick = [this] { bDeleteClick(); };
    // These two assignments replace the close handlers that the base constructor set.
    OnCloseQuery = [this](bool &canClose) { FormCloseQuery(canClose); };
    OnClose = [this] { FormClose(); };
    FormCreate();
}

// spCodigo is created without a parent, so it has to be freed here.
TfrmHijo3::~TfrmHijo3() { delete spCodigo; }

void TfrmHijo3::FormCreate() { PonFormatosNumericos(false); }

bool TfrmHijo3::bPostClick()
{
    // An unset Valida counts as passed. A failed check returns before the question and leaves the
    // row in edit.
    if (!Editando(*qryDatos) || (Valida && !Valida()))
        return false;
    if (MostrarMensaje(QStringLiteral("¿Está seguro de grabar los cambios?"), kConfirmacion, kBotonesSiNo) != kSi) {
        DescartaCambios(*qryDatos);
        return false;
    }
    // Success needs both: the save went through and no row was left refused.
    return GrabaCambios(*qryDatos, TConfirmacion::SinConfirmar) && qryDatos->RefusedRow() == 0;
}

void TfrmHijo3::bDeleteClick()
{
    if (!qryDatos->HasCurrentRow())
        return;
    if (MostrarMensaje(QStringLiteral("¿Está seguro de eliminar el registro actual? "), kConfirmacion, kBotonesSiNo) != kSi)
        return;
    // No commit of its own: the next commit of any window, or this window's close, makes it final.
    BorraRegistro(*qryDatos,
                  QStringLiteral("Este registro no se puede eliminar porque está incluido en otras \r\ntablas"),
                  TConfirmacion::SinConfirmar);
}

void TfrmHijo3::FormCloseQuery(bool &CanClose)
{
    // Only qryDatos is written on closing here.
    CanClose = PuedeCerrar({qryDatos}, PreguntaPendientes());
}

void TfrmHijo3::FormClose() { dm->transacion.CommitRetaining(); }
