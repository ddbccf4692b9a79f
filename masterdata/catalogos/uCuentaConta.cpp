#include "masterdata/catalogos/uCuentaConta.h"

#include "core/base/textos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/bancos.h"
#include "core/ventanas/edicion.h"
#include "masterdata/catalogos/cuentasContables.h"
#include "ui/errors.h"

namespace {

const std::vector<CampoFicha> CamposCuenta = {
    {"CUENTA", "Cuenta"},
    {"DESCRIPCION", "Descripción"},
    {"CODIGO", {}, Editor::Ninguno},    // from GEN_CONTA_CUENTAS_ID when the row is started
};

} // namespace

void SeleccionaCuentaContable(QString &cuenta)
{
    auto *frm = new TfrmCuentaConta;    // frees itself once closed
    // Read as it closes, whichever way: the current account is the answer.
    const auto cierre = frm->OnClose;
    frm->OnClose = [frm, cierre, &cuenta] {
        cuenta = frm->CuentaActual();
        cierre();
    };
    if (!ui::Guarded([frm] { frm->qryDatos->Open(); })) {
        cuenta.clear();
        delete frm;
        return;
    }
    frm->Listado->MuestraLista();
    frm->exec();
}

TfrmCuentaConta::TfrmCuentaConta(QWidget *parent) : TfrmHijoM(parent)
{
    setObjectName(QStringLiteral("frmCuentaConta"));
    setWindowTitle(QStringLiteral("Mantenimiento de cuentas contables"));
    setSizeGripEnabled(true);
    resize(560, 440);
    bBuscar->SetVisibility(ui::BarItem::Visibility::Never);
    bimprimir->SetVisibility(ui::BarItem::Visibility::Never);

    DeclaraFicha(QStringLiteral("CONTA_CUENTAS"), CamposCuenta,
                 {{QStringLiteral("Cuenta"), {{"CUENTA"}, {"DESCRIPCION"}}}},
                 QString::fromUtf8(SqlCuentasContables));
    Listado = new TPaginaLista(*this, QStringLiteral("Listado de Cuentas"),
                               {{QStringLiteral("CUENTA"), QStringLiteral("Cuenta")},
                                {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion")}});
    edCuenta = Listado->AnadeBusqueda(QStringLiteral("Cuenta"), 7);
    edDescripcion = Listado->AnadeBusqueda(QStringLiteral("Descripción"), 30, true);

    BuscaEnMayusculas(edCuenta, [this](const QString &texto) { edCuentaChange(texto); });
    connect(edDescripcion, &QLineEdit::textChanged, this, &TfrmCuentaConta::edDescripcionChange);
    for (QLineEdit *caja : {edCuenta, edDescripcion})
        connect(caja, &QLineEdit::returnPressed, this, &QWidget::close);

    qryDatos->OnNewRecord = [this](db::Dataset &) { qryDatosNewRecord(); };
    Valida = [this] { return valida(); };
    ui::Enlaza(btnInsert, [this] { bInsertClick(); });
    ui::Enlaza(btnDelete, [this] { bDeleteClick(); });
}

QString TfrmCuentaConta::CuentaActual() const
{
    if (!qryDatos->HasCurrentRow())
        return {};
    return Recorta(qryDatos->FieldByName(QStringLiteral("CUENTA")).AsString());
}

void TfrmCuentaConta::edCuentaChange(const QString &texto)
{
    // The number is looked for among all the accounts.
    edDescripcion->clear();
    PosicionaPorPrefijo(*qryDatos, QStringLiteral("CUENTA"), texto);
}

void TfrmCuentaConta::edDescripcionChange(const QString &texto)
{
    ui::Guarded([&] {
        if (!CambiosSinGrabar(*qryDatos))
            ReabreConFiltro(*qryDatos, QString::fromUtf8(SqlCuentasContables),
                            QString::fromUtf8(CondicionDescripcionCuenta), texto.toUpper());
    });
}

void TfrmCuentaConta::qryDatosNewRecord()
{
    qryDatos->FieldByName(QStringLiteral("CODIGO")) = NuevoCodigoCuenta();
}

void TfrmCuentaConta::bInsertClick()
{
    Listado->MuestraFicha();
    TfrmHijoM::bInsertClick();
    Ficha->Enfoca(QStringLiteral("CUENTA"));
}

bool TfrmCuentaConta::valida()
{
    const TDatosCuenta datos{qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger(),
                             qryDatos->FieldByName(QStringLiteral("CUENTA")).AsString(),
                             qryDatos->FieldByName(QStringLiteral("DESCRIPCION")).AsString()};
    return MuestraRechazo(CompruebaCuentaContable(datos, ExisteOtraCuenta), *Ficha);
}

void TfrmCuentaConta::bDeleteClick()
{
    if (!qryDatos->HasCurrentRow())
        return;
    if (CuentaConGastos(CuentaActual())) {
        MostrarMensaje(QString::fromUtf8(TextoCuentaConGastos), kError, kBotonOk);
        return;
    }
    TfrmHijoM::bDeleteClick();
}
