#include "receipts/notas/uNotas.h"

#include <QWidget>

#include "core/ventanas/edicion.h"
#include "receipts/notas/notas.h"
#include "ui/errors.h"

namespace {

const std::vector<CampoFicha> CamposNota = {
    {"CODIGO", QStringLiteral("Código"), Editor::Entero},
    {"TITULO", QStringLiteral("Titulo")},
    {"DESCRIPCION", QStringLiteral("Descripción"), Editor::Memo},
};

void Muestra(TfrmNotas *frm, const std::function<void()> &prepara)
{
    frm->SetFreeOnClose(true);
    if (!ui::Guarded([&] {
            frm->qryDatos->Open();
            prepara();
        })) {
        delete frm;
        return;
    }
    frm->exec();
}

} // namespace

void AltaNota()
{
    auto *frm = new TfrmNotas;
    Muestra(frm, [frm] { frm->bInsertClick(); });
}

void ModificaNota(const QString &codigo)
{
    auto *frm = new TfrmNotas(codigo);
    Muestra(frm, [frm] {
        frm->qryDatos->Edit();
        frm->Ficha->Editor(QStringLiteral("CODIGO"))->setEnabled(false);
        frm->Ficha->Enfoca(QStringLiteral("TITULO"));
    });
}

TfrmNotas::TfrmNotas(const QString &codigo, QWidget *parent) : TfrmHijoM(parent)
{
    setObjectName(QStringLiteral("frmNotas"));
    setWindowTitle(QStringLiteral("Notas  para incluir en el recibo"));
    resize(560, 420);
    bBuscar->SetVisibility(ui::BarItem::Visibility::Never);
    bimprimir->SetVisibility(ui::BarItem::Visibility::Never);
    const QString select = codigo.trimmed().isEmpty()
        ? QStringLiteral("SELECT CODIGO, TITULO, DESCRIPCION FROM NOTAS ORDER BY CODIGO")
        : QStringLiteral("SELECT CODIGO, TITULO, DESCRIPCION FROM NOTAS WHERE CODIGO = %1").arg(codigo.trimmed().toInt());
    DeclaraFicha(QStringLiteral("NOTAS"), CamposNota,
                 {{QStringLiteral("Cuenta"), {{"CODIGO"}, {"TITULO"}, {"DESCRIPCION"}}}}, select);
    Valida = [this] { return valida(); };
    ui::Enlaza(btnInsert, [this] { bInsertClick(); });
    ui::Enlaza(btnpost, [this] { bPostClick(); });
    ui::Enlaza(btncancel, [this] { bCancelClick(); });
}

bool TfrmNotas::Nueva() const { return qryDatos->State() == db::DatasetState::Insert; }

void TfrmNotas::bInsertClick()
{
    TfrmHijoM::bInsertClick();
    Ficha->Enfoca(QStringLiteral("CODIGO"));
}

void TfrmNotas::bPostClick()
{
    if (TfrmHijoM::bPostClick())
        close();
}

void TfrmNotas::bCancelClick()
{
    TfrmHijoM::bCancelClick();
    if (!Editando(*qryDatos))   // the user may have kept the changes
        close();
}

bool TfrmNotas::valida()
{
    const TDatosNota datos{qryDatos->FieldByName(QStringLiteral("CODIGO")).AsString(),
                           qryDatos->FieldByName(QStringLiteral("TITULO")).AsString(), Nueva()};
    return MuestraRechazo(CompruebaNota(datos, ExisteNota), *Ficha);
}
