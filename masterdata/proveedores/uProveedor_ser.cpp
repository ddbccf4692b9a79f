#include "masterdata/proveedores/uProveedor_ser.h"


#include "core/comun/umensajes.h"
#include "core/ventanas/edicion.h"
#include "masterdata/proveedores/serviciosProveedor.h"
#include "ui/errors.h"

namespace {

const std::vector<CampoFicha> CamposServicio = {
    {"CODIGO", "Código", Editor::Entero, SoloLectura},
    {"DESCRIPCION", "Descripción", Editor::Texto, Mayusculas},
};

} // namespace

void AbreServiciosProveedor()
{
    auto *frm = new TfrmProveedor_ser;    // frees itself once closed
    if (!ui::Guarded([frm] { frm->qryDatos->Open(); })) {
        delete frm;
        return;
    }
    frm->exec();
}

TfrmProveedor_ser::TfrmProveedor_ser(QWidget *parent) : TfrmHijoM(parent)
{
    setObjectName(QStringLiteral("frmProveedor_ser"));
    setWindowTitle(QStringLiteral("Tipo de Servicio de los proveedores"));
    setSizeGripEnabled(true);
    resize(520, 420);
    bBuscar->SetVisibility(ui::BarItem::Visibility::Never);
    bimprimir->SetVisibility(ui::BarItem::Visibility::Never);

    DeclaraFicha(QStringLiteral("PROVEEDORES_SERVICIOS"), CamposServicio,
                 {{QStringLiteral("Servicio"), {{"CODIGO"}, {"DESCRIPCION"}}}},
                 QString::fromUtf8(SqlServiciosProveedor));
    Listado = new TPaginaLista(*this, QStringLiteral("Listado de Sevicios"),
                               {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                                {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion")}});
    edBuscar = Listado->AnadeBusqueda(QStringLiteral("Descripción"), 35, true);

    BuscaEnMayusculas(edBuscar, [this](const QString &texto) { edBuscarChange(texto); });
    qryDatos->OnNewRecord = [this](db::Dataset &) { qryDatosNewRecord(); };
    Valida = [this] { return valida(); };
    ui::Enlaza(btnInsert, [this] { bInsertClick(); });
}

void TfrmProveedor_ser::edBuscarChange(const QString &texto)
{
    // The list is never reopened under a row being typed (the page is locked then; Nuevo empties
    // the box before it starts one).
    if (!CambiosSinGrabar(*qryDatos))
        ReabreConFiltro(*qryDatos, QString::fromUtf8(SqlServiciosProveedor),
                        QString::fromUtf8(CondicionServicioProveedor), texto.trimmed());
}

void TfrmProveedor_ser::qryDatosNewRecord()
{
    qryDatos->FieldByName(QStringLiteral("CODIGO")) = NuevoCodigoServicio();
}

void TfrmProveedor_ser::bInsertClick()
{
    Listado->MuestraFicha();
    // The whole list again, so that the new service is among what is shown.
    edBuscar->clear();
    TfrmHijoM::bInsertClick();
    Ficha->Enfoca(QStringLiteral("DESCRIPCION"));
}

bool TfrmProveedor_ser::valida()
{
    const std::optional<TRechazo> rechazo =
        CompruebaServicioProveedor(qryDatos->FieldByName(QStringLiteral("DESCRIPCION")).AsString());
    if (!rechazo)
        return true;
    MostrarMensaje(rechazo->texto, kConfirmacion, kBotonOk);
    Ficha->Enfoca(rechazo->campo);
    return false;
}
