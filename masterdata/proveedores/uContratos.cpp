#include "masterdata/proveedores/uContratos.h"

#include <QComboBox>
#include <QEvent>
#include <QTabWidget>
#include <QToolButton>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/comun/datosComunes.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/uBuscaFinca.h"
#include "core/ventanas/uEliminar.h"
#include "masterdata/proveedores/contratos.h"
#include "masterdata/comun/uDocumentos.h"
#include "masterdata/proveedores/uProveedor.h"
#include "masterdata/proveedores/uProveedor_ser.h"
#include "ui/errors.h"
#include "ui/icons.h"

namespace {

QToolButton *BotonJunto(QWidget *padre, const QString &icono, const QString &ayuda)
{
    auto *b = new QToolButton(padre);
    b->setIcon(ui::ThemeIcon(icono));
    b->setToolTip(ayuda);
    return b;
}

} // namespace

void AbreContrato(int codigo, int finca)
{
    auto *frm = new TfrmContratos(finca, codigo);    // frees itself once closed
    frm->exec();
}

void NuevoContrato(QString &codigo)
{
    QString elegida = QStringLiteral("CODIGO");
    bool encontrado = false;
    BuscaFinca(elegida, false, encontrado);
    if (!encontrado)
        return;
    FincaActual = elegida.trimmed();
    auto *frm = new TfrmContratos(FincaActual.toInt(), 0);    // frees itself once closed
    // Read as it closes: once closed the window is gone.
    int grabado = 0;
    QObject::connect(frm, &QDialog::finished, frm, [frm, &grabado] { grabado = frm->Codigo(); });
    frm->exec();
    codigo = QString::number(grabado);
}

TfrmContratos::TfrmContratos(int finca, int codigo, QWidget *parent) : TfrmHijoM(parent), finca_(finca)
{
    setObjectName(QStringLiteral("frmContratos"));
    nombreFinca_ = DameNombreFinca(finca);
    setWindowTitle(QStringLiteral("Gestión de contratos ( ") + nombreFinca_ + QStringLiteral(" )"));
    setSizeGripEnabled(true);
    resize(760, 520);

    // A new contract is read back under its own code once saved: the statement is the one-contract
    // form either way, so the save's re-read finds it.
    DeclaraFicha(QStringLiteral("CONTRATOS"), CamposContrato(finca), PaginasContrato(), QLatin1String(SqlContrato));
    qryDatos->ParamByName(QStringLiteral("CODCOMUNIDAD")) = finca;
    qryDatos->ParamByName(QStringLiteral("CODIGO")) = codigo;

    btnProveedor = BotonJunto(this, QStringLiteral("system-users"), QStringLiteral("Fichero de proveedores"));
    Ficha->AnadeJunto(QStringLiteral("CODPROVEEDOR"), btnProveedor);
    ui::Enlaza(btnProveedor, [this] { btnProveedorClick(); });
    btnServicio = BotonJunto(this, QStringLiteral("view-list-details"), QStringLiteral("Tipos de servicio de los proveedores"));
    Ficha->AnadeJunto(QStringLiteral("CODTIPO_SERVICIO"), btnServicio);
    ui::Enlaza(btnServicio, [this] { btnServicioClick(); });

    Documentos = new TDocumentosAdjuntos(TTipoDocumentos::ContratosProveedor, Ficha->Paginas());
    Ficha->Paginas()->addTab(Documentos, TextosDocumentos(TTipoDocumentos::ContratosProveedor).pagina);

    for (ui::BarItem *b : {banterior, bsiguiente, bBuscar, bimprimir})
        b->SetVisibility(ui::BarItem::Visibility::Never);

    if (QWidget *vencimiento = Ficha->Editor(QStringLiteral("FECHA_VENCIMIENTO")))
        vencimiento->installEventFilter(this);

    Valida = [this] { return valida(); };
    ui::Enlaza(btnpost, [this] { bPostClick(); });
    ui::Enlaza(btncancel, [this] { bCancelClick(); });
    ui::Enlaza(btnDelete, [this] { bDeleteClick(); });

    qryDatos->OnNewRecord = [this](db::Dataset &fila) {
        const int nuevo = NuevoCodigoContrato();
        const auto [alta, vencimiento] = FechasNuevoContrato(QDate::currentDate());
        fila.FieldByName(QStringLiteral("CODIGO")) = nuevo;
        fila.FieldByName(QStringLiteral("CODFINCA")) = finca_;
        fila.FieldByName(QStringLiteral("FECHA_ALTA")) = alta.startOfDay();
        fila.FieldByName(QStringLiteral("FECHA_VENCIMIENTO")) = vencimiento.startOfDay();
        qryDatos->ParamByName(QStringLiteral("CODIGO")) = nuevo;
    };
    connect(qryDatos, &db::Dataset::stateChanged, this, &TfrmContratos::sigueContrato);
    connect(qryDatos, &db::Dataset::currentChanged, this, &TfrmContratos::sigueContrato);

    ui::Guarded([this, codigo] {
        qryDatos->Open();
        if (codigo <= 0)
            qryDatos->Insert();
    });
    sigueContrato();
    Ficha->Enfoca(QStringLiteral("CODPROVEEDOR"));
}

int TfrmContratos::Codigo() const
{
    return qryDatos->HasCurrentRow() ? qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger() : 0;
}

void TfrmContratos::sigueContrato()
{
    // A new contract's code may still change: its folder is made once it is saved.
    if (qryDatos->HasCurrentRow() && qryDatos->State() == db::DatasetState::Browse)
        Documentos->PonRegistro(TClaveDocumentos{Codigo(), finca_});
    else
        Documentos->QuitaRegistro();
}

bool TfrmContratos::valida()
{
    const auto campo = [this](const char *columna) -> db::Field & { return qryDatos->FieldByName(QLatin1String(columna)); };
    const TDatosContrato datos{campo("CODINMUEBLE").AsInteger(), campo("CODPROVEEDOR").AsInteger(),
                               campo("CODTIPO_SERVICIO").AsInteger(), campo("TITULO").AsString(),
                               campo("FECHA_ALTA").AsDateTime(), campo("FECHA_VENCIMIENTO").AsDateTime()};
    if (const auto rechazo = CompruebaContrato(datos)) {
        MostrarMensaje(rechazo->texto, kAtencion, kBotonOk);
        Ficha->Enfoca(rechazo->campo);
        return false;
    }
    campo("FECHA_ALTA") = datos.fechaAlta.date().startOfDay();
    campo("FECHA_VENCIMIENTO") = datos.fechaVencimiento.date().startOfDay();
    return true;
}

bool TfrmContratos::bPostClick()
{
    // What the reminder says is taken before the save re-reads the row.
    const auto lista = [this](const char *columna) {
        auto *caja = Ficha->EditorDe<QComboBox>(QLatin1String(columna));
        return caja ? caja->currentText().trimmed() : QString();
    };
    const QString finca = lista("CODFINCA");
    const QString inmueble = lista("CODINMUEBLE");
    if (!TfrmHijoM::bPostClick())
        return false;
    const QDateTime preAviso = qryDatos->FieldByName(QStringLiteral("FECHA_PRE_AVISO")).AsDateTime();
    GrabaAvisoContrato(TAvisoContrato{Codigo(), preAviso.isValid() ? preAviso.date() : QDate(),
                                      qryDatos->FieldByName(QStringLiteral("TITULO")).AsString().trimmed(), finca, inmueble,
                                      UsuarioActual});
    // Only now is the code final: the folder is made under it.
    sigueContrato();
    Documentos->CreaCarpeta();
    close();
    return true;
}

void TfrmContratos::bCancelClick()
{
    TfrmHijoM::bCancelClick();
    if (!Editando(*qryDatos))
        close();
}

void TfrmContratos::bDeleteClick()
{
    if (!qryDatos->HasCurrentRow() || qryDatos->State() == db::DatasetState::Insert)
        return;
    if (!ConfirmaEliminacion())
        return;
    TfrmHijoM::bDeleteClick();
}

void TfrmContratos::releeLista(const QString &columna)
{
    auto *caja = Ficha->EditorDe<QComboBox>(columna);
    if (!caja)
        return;
    for (const CampoFicha &c : Ficha->Campos())
        if (c.columna == columna)
            for (db::Dataset *lista : Ficha->findChildren<db::Dataset *>())
                if (lista->SQL() == c.consulta)
                    lista->Reopen();
}

void TfrmContratos::btnProveedorClick()
{
    AbreProveedores();
    releeLista(QStringLiteral("CODPROVEEDOR"));
}

void TfrmContratos::btnServicioClick()
{
    AbreServiciosProveedor();
    releeLista(QStringLiteral("CODTIPO_SERVICIO"));
}

void TfrmContratos::FechaVencimientoExit()
{
    if (!qryDatos->Active() || !qryDatos->FieldByName(QStringLiteral("FECHA_PRE_AVISO")).IsNull())
        return;
    const QDateTime vencimiento = qryDatos->FieldByName(QStringLiteral("FECHA_VENCIMIENTO")).AsDateTime();
    if (!vencimiento.isValid())
        return;
    if (qryDatos->State() == db::DatasetState::Browse)
        qryDatos->Edit();
    qryDatos->FieldByName(QStringLiteral("FECHA_PRE_AVISO")) = PreAvisoPropuesto(vencimiento.date()).startOfDay();
}

bool TfrmContratos::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == Ficha->Editor(QStringLiteral("FECHA_VENCIMIENTO")))
        ui::Guarded([this] { FechaVencimientoExit(); });
    return TfrmHijoM::eventFilter(watched, event);
}
