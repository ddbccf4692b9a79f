#include "masterdata/proveedores/uProveedor.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/base/textos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/paginaLista.h"
#include "core/ventanas/uBuscar.h"
#include "core/ventanas/uSelecServicio.h"
#include "db/dataset.h"
#include "masterdata/catalogos/eligeMunicipio.h"
#include "masterdata/empresa/identificacion.h"
#include "masterdata/comun/paginas.h"
#include "masterdata/proveedores/proveedores.h"
#include "sys/shellopen.h"
#include "ui/dbcontrols.h"
#include "ui/dbgrid.h"
#include "ui/errors.h"

namespace {

const QString kEliminarProveedor = QStringLiteral("¿Está seguro de eliminar el registro actual?");

void Abre(std::optional<int> codigo)
{
    auto *frm = new TfrmProveedor;    // frees itself once closed
    if (codigo)
        ui::Guarded([frm, codigo] { frm->qryDatos->Locate(QStringLiteral("codigo"), *codigo, db::loCaseInsensitive); });
    frm->exec();
}

} // namespace

void AbreProveedores() { Abre(std::nullopt); }

void AbreFichaProveedor(int codigo) { Abre(codigo); }

TfrmProveedor::TfrmProveedor(QWidget *parent) : TfrmHijoM(parent)
{
    setObjectName(QStringLiteral("frmProveedor"));
    setWindowTitle(QStringLiteral("Fichero de Proveedores"));
    setSizeGripEnabled(true);
    resize(820, 620);

    DeclaraFicha(QStringLiteral("PROVEEDORES"), CamposProveedor(), PaginasProveedor(), QLatin1String(SqlProveedores));

    // The services a supplier offers, in their place under its general data.
    qryServicios = new db::Dataset(dm->datos, dm->transacion, this);
    qryServicios->setObjectName(QStringLiteral("qryServicios"));
    qryServicios->SetSQL(QLatin1String(SqlServiciosDeProveedor));
    qryServicios->SetDataSource(qryDatos);
    PreparaEscritura(*qryServicios, QStringLiteral("PROVEEDORES_SERVASOC"),
                     {QStringLiteral("CODIGO"), QStringLiteral("CODPROVEEDOR"), QStringLiteral("CODSERVICIO")});
    qryServicios->SetCachedUpdates(true);
    auto *servicios = new QWidget(this);
    grServicios = new ui::DBGrid(servicios);
    grServicios->SetColumns({{QStringLiteral("CODSERVICIO"), QStringLiteral("Código"), 70},
                             {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción del servicio")}});
    bNuevoServicio = BotonPagina(QStringLiteral("Nuevo Servicio"), servicios);
    bEliminaServicio = BotonPagina(QStringLiteral("Elimina el servicio"), servicios);
    auto *botonesServicios = new QVBoxLayout;
    botonesServicios->addWidget(bNuevoServicio);
    botonesServicios->addWidget(bEliminaServicio);
    botonesServicios->addStretch(1);
    auto *cajaServicios = new QHBoxLayout(servicios);
    cajaServicios->addWidget(grServicios, 1);
    cajaServicios->addLayout(botonesServicios);
    cajaServicios->setContentsMargins(0, 0, 0, 0);
    Ficha->Coloca(QStringLiteral("SERVICIOS"), servicios);
    PageControl2 = Ficha->PaginasDe(QStringLiteral("Datos Generales"));

    Listado = new TPaginaLista(*this, QStringLiteral("Listado de proveedores"),
                               {{QStringLiteral("NOMBRECOMERCIAL"), QStringLiteral("Empresa"), 0, ui::Summary::Count},
                                {QStringLiteral("CIF"), QStringLiteral("Cif")},
                                {QStringLiteral("TELEFONO1"), QStringLiteral("Teléfono 1")},
                                {QStringLiteral("TELEFONO2"), QStringLiteral("Telefono 2")}});
    Listado->Rejilla->SetFooterVisible(true);

    bValidaCif = BotonPagina(QStringLiteral("Valida Cif"), this);
    Ficha->AnadeJunto(QStringLiteral("CIF"), bValidaCif);
    btnMunicipio = BotonMunicipio(this);
    Ficha->AnadeJunto(QStringLiteral("POBLACION"), btnMunicipio);
    btnMail = BotonCorreo(this);
    Ficha->AnadeJunto(QStringLiteral("EMAIL"), btnMail);
    bBuscar->SetVisibility(ui::BarItem::Visibility::Never);
    bimprimir->SetVisibility(ui::BarItem::Visibility::Never);

    Valida = [this] { return valida(); };
    ui::Enlaza(btnInsert, [this] { bInsertClick(); });
    ui::Enlaza(btnpost, [this] { bPostClick(); });
    ui::Enlaza(btnDelete, [this] { bDeleteClick(); });
    ui::Enlaza(bNuevoServicio, [this] { bNuevoServicioClick(); });
    ui::Enlaza(bEliminaServicio, [this] { bEliminaServicioClick(); });
    ui::Enlaza(bValidaCif, [this] { bValidaCifClick(); });
    ui::Enlaza(btnMunicipio, [this] { btnMunicipioClick(); });
    ui::Enlaza(btnMail, [this] { btnMailClick(); });
    Ficha->Editor(QStringLiteral("NOMBRECOMERCIAL"))->installEventFilter(this);

    qryDatos->OnNewRecord = [](db::Dataset &fila) { fila.FieldByName(QStringLiteral("CODIGO")) = NuevoCodigoProveedor(); };
    // A new supplier has no services until it is saved.
    const auto sigue = [this] {
        const bool alta = qryDatos->Active() && qryDatos->State() == db::DatasetState::Insert;
        grServicios->setEnabled(!alta);
        bEliminaServicio->setEnabled(!alta);
    };
    connect(qryDatos, &db::Dataset::stateChanged, this, sigue);
    ui::Guarded([this] {
        qryDatos->Open();
        qryServicios->Open();
        grServicios->SetDataset(qryServicios);
    });
}

QString TfrmProveedor::campo(const char *columna) const
{
    if (auto *caja = Ficha->EditorDe<ui::DBEdit>(QLatin1String(columna)))
        return caja->text();
    return qryDatos->FieldByName(QLatin1String(columna)).AsString();
}

bool TfrmProveedor::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::FocusOut) {
        // Leaving the box for another control of the window, not the window losing the focus.
        const Qt::FocusReason razon = static_cast<QFocusEvent *>(evento)->reason();
        const bool dejaCaja = razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason;
        // The window sees every event of its boxes (its key preview): the CIF and e-mail boxes need no
        // filter of their own, which would run this twice.
        if (objeto == Ficha->Editor(QStringLiteral("NOMBRECOMERCIAL")))
            ui::Guarded([this] { completaNombreFiscal(); });
        else if (dejaCaja && (objeto == Ficha->Editor(QStringLiteral("CIF")) || objeto == Ficha->Editor(QStringLiteral("EMAIL"))))
            ui::Guarded([this] { edCifExit(); });
    }
    return TfrmHijoM::eventFilter(objeto, evento);
}

void TfrmProveedor::edCifExit()
{
    if (!qryDatos->Active() || !Editando(*qryDatos))
        return;
    const QString texto = campo("CIF");
    if (Recorta(texto).isEmpty())
        return;
    CompletaNifEn(qryDatos->FieldByName(QStringLiteral("CIF")), texto);
}

void TfrmProveedor::completaNombreFiscal()
{
    if (!qryDatos->Active() || !Recorta(campo("NOMBREFISCAL")).isEmpty())
        return;
    const QString comercial = campo("NOMBRECOMERCIAL");
    if (Recorta(comercial).isEmpty())
        return;
    if (!Editando(*qryDatos))
        qryDatos->IsEmpty() ? qryDatos->Append() : qryDatos->Edit();
    qryDatos->FieldByName(QStringLiteral("NOMBREFISCAL")) = comercial;
}

bool TfrmProveedor::valida()
{
    Listado->MuestraFicha();
    if (!MuestraRechazo(CompruebaProveedor({campo("NOMBRECOMERCIAL"), campo("NOMBREFISCAL"), campo("CIF")}), *Ficha))
        return false;
    // The code is taken again: another workstation may have saved a supplier under the one the new
    // row started with.
    if (qryDatos->State() == db::DatasetState::Insert)
        qryDatos->FieldByName(QStringLiteral("CODIGO")) = NuevoCodigoProveedor();
    return true;
}

void TfrmProveedor::bInsertClick()
{
    Listado->MuestraFicha();
    TfrmHijoM::bInsertClick();
    Ficha->Enfoca(QStringLiteral("NOMBRECOMERCIAL"));
}

bool TfrmProveedor::bPostClick()
{
    if (!TfrmHijoM::bPostClick())
        return false;
    qryServicios->Reopen();
    return true;
}

void TfrmProveedor::bDeleteClick()
{
    if (!qryDatos->HasCurrentRow() || Editando(*qryDatos))
        return;
    if (const auto impide = ImpideBorrarProveedor(qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger())) {
        MostrarMensaje(*impide, kInformacion, kBotonOk);
        return;
    }
    if (MostrarMensaje(kEliminarProveedor, kConfirmacion, kBotonesSiNo) != kSi)
        return;
    // Contracts keep their supplier: the database refuses.
    BorraRegistro(*qryDatos, QString::fromUtf8(TextoProveedorEnUso), TConfirmacion::Confirmar);
}

void TfrmProveedor::bNuevoServicioClick()
{
    if (!qryDatos->Active() || (qryDatos->IsEmpty() && qryDatos->State() != db::DatasetState::Insert)) {
        MostrarMensaje(QString::fromUtf8(TextoGrabarProveedor), kInformacion, kBotonOk);
        return;
    }
    // A supplier being typed is saved first, with its checks and the question; a new one the user
    // chose not to save has no code to give the service.
    if (Editando(*qryDatos)) {
        if (!valida())
            return;
        bPostClick();
    }
    if (qryDatos->State() == db::DatasetState::Insert)
        return;
    QString servicio = QStringLiteral("codigo");
    bool aceptado = false;
    TfrmSelecServicio::DameCampo(servicio, aceptado);
    if (!aceptado)
        return;
    qryServicios->Append();
    qryServicios->FieldByName(QStringLiteral("CODIGO")) = NuevoCodigoServicioAsociado();
    qryServicios->FieldByName(QStringLiteral("CODSERVICIO")) = servicio.toInt();
    qryServicios->FieldByName(QStringLiteral("CODPROVEEDOR")) = qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger();
    if (GrabaCambios(*qryServicios, TConfirmacion::Confirmar))
        qryServicios->Reopen();
}

void TfrmProveedor::bEliminaServicioClick()
{
    if (MostrarMensaje(kEliminarProveedor, kConfirmacion, kBotonesSiNo) != kSi)
        return;
    if (qryServicios->HasCurrentRow())
        BorraRegistro(*qryServicios, QStringLiteral("Imposible eliminar el servicio"), TConfirmacion::Confirmar);
}

void TfrmProveedor::bValidaCifClick()
{
    if (!qryDatos->Active())
        return;
    const QString texto = campo("CIF");
    if (Recorta(texto).isEmpty())
        return;
    if (!Editando(*qryDatos))
        qryDatos->IsEmpty() ? qryDatos->Append() : qryDatos->Edit();
    CompletaNifEn(qryDatos->FieldByName(QStringLiteral("CIF")), texto);
    Ficha->Enfoca(QStringLiteral("EMAIL"));
}

void TfrmProveedor::btnMunicipioClick()
{
    if (EligeMunicipio(*qryDatos, QStringLiteral("POBLACION"), QStringLiteral("PROVINCIA")))
        Ficha->Enfoca(QStringLiteral("CODPOSTAL"));
}

void TfrmProveedor::btnMailClick()
{
    EscribeCorreo(campo("EMAIL"));
}
