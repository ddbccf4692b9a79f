#include "settlements/gastos/uAltaGastos.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/comun/fechas.h"
#include "core/comun/importes.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/edicion.h"
#include "core/ventanas/ficha.h"
#include "db/dataset.h"
#include "db/error.h"
#include "db/field.h"
#include "masterdata/catalogos/cuentasContables.h"
#include "masterdata/catalogos/uCuentaConta.h"
#include "masterdata/comun/uDocumentos.h"
#include "settlements/gastos/gastos.h"
#include "ui/dbcontrols.h"
#include "ui/errors.h"
#include "ui/formats.h"
#include "ui/icons.h"

namespace {

const std::vector<CampoFicha> &CamposGasto()
{
    static const std::vector<CampoFicha> campos = {
        {QStringLiteral("TIPO"), QStringLiteral("Tipo"), Editor::Lista, SoloLectura, 0,
         {QStringLiteral("GASTO"), QStringLiteral("INGRESO")}},
        {QStringLiteral("FECHAALTA"), QStringLiteral("Fecha Alta"), Editor::Fecha},
        CampoTexto("NUMFACTURA", "Factura"),
        // The building's units replace this list when the dialog is made (SqlInmueblesGasto).
        CampoConsulta("CODINMUEBLE", "Inmueble (*opcional)", "SELECT CODIGO, DIR FROM ALQ_INMUEBLES WHERE 1 = 0", 40,
                      RetrocesoVacia | DespliegaAlTeclear),
        CampoTexto("DESCRIPCION", "Documento"),
        CampoTexto("CUENTACONTABLE", "Cuenta Contable", SoloDigitos),
        {QStringLiteral("EUROPRINCIPAL"), QStringLiteral("Base"), Editor::Importe},
        {QStringLiteral("PORCENTAJEIVA"), QStringLiteral("% IVA"), Editor::Numero, Porcentaje},
        {QStringLiteral("PORCENTAJEIRPF"), QStringLiteral("% IRPF"), Editor::Numero, Porcentaje},
        CampoConsulta("CODPROVEEDOR", "Proveedor", "SELECT CODIGO, NOMBRECOMERCIAL FROM PROVEEDORES ORDER BY NOMBRECOMERCIAL",
                      30, RetrocesoVacia | DespliegaAlTeclear),
        {QStringLiteral("COMENTARIOS"), QStringLiteral("Comentarios"), Editor::Memo},
    };
    return campos;
}

const std::vector<PaginaFicha> &PaginasGasto()
{
    static const std::vector<PaginaFicha> paginas = {
        {QString(), {},
         {GrupoFicha{QStringLiteral("Datos generales"),
                     {{QStringLiteral("TIPO"), QStringLiteral("FECHAALTA")},
                      {QStringLiteral("NUMFACTURA")},
                      {QStringLiteral("CODINMUEBLE")},
                      {QStringLiteral("DESCRIPCION")},
                      {QStringLiteral("CUENTACONTABLE")},
                      {QStringLiteral("EUROPRINCIPAL"), QStringLiteral("PORCENTAJEIVA"), QStringLiteral("PORCENTAJEIRPF")},
                      {QStringLiteral("CODPROVEEDOR")},
                      {QStringLiteral("@IVA"), QStringLiteral("@IRPF"), QStringLiteral("@TOTAL")}}}},
         {{QStringLiteral("Documentación adjunta / Escaner"), {{QStringLiteral("@DOCUMENTOS")}}},
          {QStringLiteral("Más información"), {{QStringLiteral("COMENTARIOS")}}}}},
    };
    return paginas;
}

// The editor shows its field and no longer writes it: its link is read only, and the editor off.
void Bloquea(QWidget *editor)
{
    if (auto *e = qobject_cast<ui::DBEdit *>(editor))
        e->Link().ReadOnly = true;
    else if (auto *n = qobject_cast<ui::DBNumberEdit *>(editor))
        n->Link().ReadOnly = true;
    else if (auto *f = qobject_cast<ui::DBDateEdit *>(editor))
        f->Link().ReadOnly = true;
    else if (auto *l = qobject_cast<ui::DBComboBox *>(editor))
        l->Link().ReadOnly = true;
    editor->setEnabled(false);
}

QLineEdit *Calculado(QWidget *padre)
{
    auto *caja = new QLineEdit(padre);
    caja->setReadOnly(true);
    caja->setAlignment(Qt::AlignRight);
    caja->setFocusPolicy(Qt::NoFocus);
    // Room for "-99.999.999,99" whatever the cell around it gives.
    const int ancho = caja->fontMetrics().horizontalAdvance(QStringLiteral("-99.999.999,99")) + 16;
    caja->setMinimumWidth(ancho);
    caja->setMaximumWidth(ancho);
    return caja;
}

} // namespace

TfrmAltaGastos::TfrmAltaGastos(QWidget *owner, db::Dataset *lista, int codFinca, bool *grabadoLista)
    : TwndAltaModiSQL(owner)
{
    setObjectName(QStringLiteral("frmAltaGastos"));
    setWindowTitle(QStringLiteral("Gastos"));
    DescTitu = QStringLiteral("Gastos");
    Tabla = lista;
    cCodFinca = codFinca;
    grabado = grabadoLista;

    Ficha = new TFicha(*Tabla, QStringLiteral("ALQ_GASTOSINGRESOS"), CamposGasto(), this);
    auto *capa = new QVBoxLayout(Panel1);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(Ficha->Monta(Panel1, PaginasGasto()));
    edIva = Calculado(Panel1);
    edIrpf = Calculado(Panel1);
    edTotal = Calculado(Panel1);
    edIva->setObjectName(QStringLiteral("edIva"));
    edIrpf->setObjectName(QStringLiteral("edIrpf"));
    edTotal->setObjectName(QStringLiteral("edTotal"));
    Ficha->Coloca(QStringLiteral("IVA"), edIva, QStringLiteral("Iva"));
    Ficha->Coloca(QStringLiteral("IRPF"), edIrpf, QStringLiteral("IRPF"));
    Ficha->Coloca(QStringLiteral("TOTAL"), edTotal, QStringLiteral("Importe Total"));
    Documentos = new TDocumentosAdjuntos(TTipoDocumentos::Gastos, Panel1);
    Documentos->bRefrescar->hide();
    Ficha->Coloca(QStringLiteral("DOCUMENTOS"), Documentos);

    btnCuenta = new QToolButton(Panel1);
    btnCuenta->setIcon(ui::ThemeIcon(QStringLiteral("view-list-details")));
    btnCuenta->setToolTip(QStringLiteral("Cuentas contables"));
    btnCuenta->setFocusPolicy(Qt::NoFocus);
    Ficha->AnadeJunto(QStringLiteral("CUENTACONTABLE"), btnCuenta);
    ui::Enlaza(btnCuenta, [this] { btnCuentaClick(); });
    if (auto *cuenta = Ficha->EditorDe<QLineEdit>(QStringLiteral("CUENTACONTABLE")))
        ui::Enlaza(cuenta, &QLineEdit::editingFinished, this, [this] { edCuentaExit(); });

    qryInmuebles = new db::Dataset(Tabla->database(), Tabla->transaction(), this);
    qryInmuebles->SetSQL(SqlInmueblesGasto());
    qryInmuebles->ParamByName(QStringLiteral("CODFINCA")) = cCodFinca;
    qryInmuebles->Open();
    if (auto *unidades = Ficha->EditorDe<ui::DBLookupComboBox>(QStringLiteral("CODINMUEBLE")))
        unidades->SetListSource(qryInmuebles, QStringLiteral("CODIGO"), QStringLiteral("NOMBREINMUEBLE"));

    ui::Enlaza(Tabla, &db::Dataset::rowChanged, this, [this] { calculaImporte(); });
    OnValida = [this] {
        if (!validar())
            return false;
        completa();
        if (grabado)
            *grabado = true;
        return true;
    };
    OnShow = [this] { FormShow(); };
    ui::Enlaza(SpeedButton1, &QPushButton::clicked, this, [this] {
        if (grabado)
            *grabado = false;
    });
}

bool TfrmAltaGastos::pagado() const
{
    return GastoPagado(Tabla->FieldByName(QStringLiteral("AEUROIMPORTE")).AsFloat());
}

void TfrmAltaGastos::FormShow()
{
    TwndAltaModiSQL::FormShow();
    if (pagado()) {
        // What was paid was booked on these: only the descriptive fields of a paid entry change.
        for (const char *bloqueado : {"TIPO", "FECHAALTA", "CUENTACONTABLE", "EUROPRINCIPAL", "PORCENTAJEIVA", "PORCENTAJEIRPF"})
            Bloquea(Ficha->Editor(QLatin1String(bloqueado)));
        btnCuenta->setEnabled(false);
    }
    Ficha->Enfoca(QStringLiteral("NUMFACTURA"));
    calculaImporte();
    Documentos->PonRegistro({Tabla->FieldByName(QStringLiteral("CODIGO")).AsInteger()});
}

void TfrmAltaGastos::calculaImporte()
{
    if (!Tabla->Active())
        return;
    const TImportesGasto importes = calculaImporteDe(*Tabla);
    edIva->setText(ui::FormatFloat(ImporteDeCentimos(importes.iva), 2));
    edIrpf->setText(ui::FormatFloat(ImporteDeCentimos(importes.irpf), 2));
    edTotal->setText(ui::FormatFloat(ImporteDeCentimos(importes.total), 2));
}

bool TfrmAltaGastos::validar()
{
    TDatosGasto datos;
    datos.tipo = Tabla->FieldByName(QStringLiteral("TIPO")).AsString();
    datos.descripcion = Tabla->FieldByName(QStringLiteral("DESCRIPCION")).AsString();
    datos.cuenta = Tabla->FieldByName(QStringLiteral("CUENTACONTABLE")).AsString();
    datos.base = Tabla->FieldByName(QStringLiteral("EUROPRINCIPAL")).AsFloat();
    datos.porcentajeIrpf = Tabla->FieldByName(QStringLiteral("PORCENTAJEIRPF")).AsFloat();
    datos.codproveedor = Tabla->FieldByName(QStringLiteral("CODPROVEEDOR")).AsInteger();
    return MuestraRechazo(CompruebaGasto(datos), *Ficha);
}

void TfrmAltaGastos::completa()
{
    // A paid entry keeps the date and amounts its payments were booked on.
    if (pagado())
        return;
    const QDate fecha = Tabla->FieldByName(QStringLiteral("FECHAALTA")).AsDateTime().date();
    if (fecha.isValid()) {
        Tabla->FieldByName(QStringLiteral("FECHAALTA")) = QDateTime(fecha, QTime(0, 0));
        Tabla->FieldByName(QStringLiteral("EJERCICIO")) = fecha.year();
        Tabla->FieldByName(QStringLiteral("PERIODO")) = PeriodoCobro(fecha);
    }
    const TImportesGasto importes = calculaImporteDe(*Tabla);
    db::Field &base = Tabla->FieldByName(QStringLiteral("EUROPRINCIPAL"));
    base = ImporteDeCentimos(Centimos(base.AsFloat()));
    Tabla->FieldByName(QStringLiteral("EUROIVA")) = ImporteDeCentimos(importes.iva);
    Tabla->FieldByName(QStringLiteral("EUROIRPF")) = ImporteDeCentimos(importes.irpf);
    Tabla->FieldByName(QStringLiteral("EUROIMPORTE")) = ImporteDeCentimos(importes.total);
}

void TfrmAltaGastos::btnCuentaClick()
{
    if (pagado())
        return;
    QString cuenta;
    SeleccionaCuentaContable(cuenta);
    if (cuenta.isEmpty())
        return;
    if (!Editando(*Tabla))
        Tabla->Edit();
    Tabla->FieldByName(QStringLiteral("CUENTACONTABLE")) = cuenta;
}

void TfrmAltaGastos::edCuentaExit()
{
    if (!Editando(*Tabla))
        return;
    db::Field &cuenta = Tabla->FieldByName(QStringLiteral("CUENTACONTABLE"));
    const QString tecleada = cuenta.AsString().trimmed();
    if (tecleada.isEmpty() || ExisteCuentaContable(tecleada))
        return;
    MostrarMensaje(QString::fromUtf8(TextoCuentaNoExiste), kError, kBotonOk);
    cuenta = QVariant();
}
