#include "documents/incidencias/uTiposGestion.h"

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/statements.h"
#include "ui/errors.h"

const TCatalogoGestiones CatalogoTiposGestion{
    "frmTipoGestion", "Tipos de gestiones", "Tipo Gestión", "Listado tipos de gestiones", "GESTIONES_TIPO",
    "SP_GEN_GESTIONES_TIPO_ID", "Debe indicar el tipo de gestión"};
const TCatalogoGestiones CatalogoTiposNotificacion{
    "frmTiposNotificacion", "Tipos de notificación para las gestiones", "Notificación", "Listado tipos de notificación",
    "GESTIONES_NOTIFICACION", "SP_GEN_GEST_NOTIFICACION_ID", "Debe indicar el tipo de notificacion"};

namespace {

const std::vector<CampoFicha> CamposCatalogo = {
    {"CODIGO", "Código", Editor::Entero, SoloLectura},
    {"DESCRIPCION", "Descripción", Editor::Texto, Mayusculas},
};

template <class T>
void Abre()
{
    auto *frm = new T;    // frees itself once closed
    if (!ui::Guarded([frm] { frm->qryDatos->Open(); })) {
        delete frm;
        return;
    }
    frm->exec();
}

} // namespace

void AbreTiposGestion() { Abre<TfrmTipoGestion>(); }
void AbreTiposNotificacion() { Abre<TfrmTiposNotificacion>(); }

TfrmCatalogoGestiones::TfrmCatalogoGestiones(const TCatalogoGestiones &catalogo, QWidget *parent)
    : TfrmHijoM(parent), catalogo_(catalogo)
{
    setObjectName(QLatin1String(catalogo.nombre));
    setWindowTitle(QString::fromUtf8(catalogo.titulo));
    setSizeGripEnabled(true);
    resize(520, 420);
    bBuscar->SetVisibility(ui::BarItem::Visibility::Never);
    bimprimir->SetVisibility(ui::BarItem::Visibility::Never);

    const QString tabla = QLatin1String(catalogo.tabla);
    DeclaraFicha(tabla, CamposCatalogo, {{QString::fromUtf8(catalogo.pagina), {{"CODIGO"}, {"DESCRIPCION"}}}},
                 QStringLiteral("select * from ") + tabla);
    Listado = new TPaginaLista(*this, QString::fromUtf8(catalogo.paginaLista),
                               {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                                {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion")}});
    const QString procedimiento = QLatin1String(catalogo.procedimientoClave);
    DeclaraClave(QStringLiteral("CODIGO"), [procedimiento] {
        return db::ExecProcedure(dm->datos, dm->transacion, procedimiento, {}, QStringLiteral("ID"));
    });
    Valida = [this] { return valida(); };
    ui::Enlaza(btnInsert, [this] { bInsertClick(); });
}

void TfrmCatalogoGestiones::bInsertClick()
{
    Listado->MuestraFicha();
    TfrmHijoM::bInsertClick();
    Ficha->Enfoca(QStringLiteral("DESCRIPCION"));
}

bool TfrmCatalogoGestiones::valida()
{
    Listado->MuestraFicha();
    if (!qryDatos->FieldByName(QStringLiteral("DESCRIPCION")).AsString().trimmed().isEmpty())
        return true;
    MostrarMensaje(QString::fromUtf8(catalogo_.faltaDescripcion), kConfirmacion, kBotonOk);
    Ficha->Enfoca(QStringLiteral("DESCRIPCION"));
    return false;
}
