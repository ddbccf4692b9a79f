#include "documents/cartas/uPlantillas.h"

#include <QPushButton>

#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/comun/umensajes.h"
#include "db/statements.h"
#include "documents/informes/informePersonalizado.h"
#include "ui/errors.h"

const TTipoPlantillas PlantillasCartas{
    "frmDisenoCirculares", "Diseño de circulares", "select * from LIST_INFORME where codusuario = 1 order by codlistado",
    "Código de la Carta", "Descripción de la carta", true, "Diseñar la carta", "Listado de cartas", 50, 1, 9, 71,
    "Debe la descripción de la carta", "Antes de diseñar la carta debe grabar los cambios"};
const TTipoPlantillas PlantillasContratos{
    "frmPlantillaContrato", "Diseño de plantillas de Contratos", "select * from LIST_INFORME where codfuente = 48 order by codlistado",
    "Código de la Plantilla", "Nombre de la Plantilla", false, "Diseñar Plantilla", "Listado de Plantillas de Contratos", 48, 0, 11,
    66, "Debe indicar la descripción de la plantilla", "Antes de diseñar la plantilla debe grabar los cambios"};

namespace {

template <class T>
void Abre()
{
    T frm;
    if (ui::Guarded([&frm] { frm.qryDatos->Open(); }))
        frm.exec();
}

} // namespace

void AbreDisenoCirculares() { Abre<TfrmDisenoCirculares>(); }
void AbrePlantillasContrato() { Abre<TfrmPlantillaContrato>(); }

TfrmBuscaContrato::TfrmBuscaContrato(QWidget *parent) : TTfrmBuscar(parent)
{
    setObjectName(QStringLiteral("frmBuscaContrato"));
    setWindowTitle(QStringLiteral("Selecciona una plantilla"));
    resize(480, 380);
    // The templates live on the report-design database.
    delete qrybuscar;
    qrybuscar = new db::Dataset(dm->dbInformes, dm->transacion, this);
    qrybuscar->setObjectName(QStringLiteral("qrybuscar"));
    dsBusca.DataSet = qrybuscar;
    cxGrid1->SetDataset(qrybuscar);
    cxGrid1->SetColumns({{QStringLiteral("DESCRIP"), QStringLiteral("Nombre de la plantilla")}});
    cbCampos->hide();
    edBuscar->hide();
    qrybuscar->SetSQL(QStringLiteral("select * from LIST_INFORME where codfuente = 48 order by descrip "));
    OnShow = [this] { FormShow(); };
}

void TfrmBuscaContrato::FormShow()
{
    CamposBusqueda[0] = {QStringLiteral("DESCRIP"), QStringLiteral("Nombre de la plantilla")};
    TTfrmBuscar::FormShow();
    cxGrid1->setFocus();
}

QString SeleccionaPlantillaContrato(const QString &campo, bool &encontrado)
{
    TfrmBuscaContrato dialogo;
    QString valor = campo;
    encontrado = EjecutaBusqueda(dialogo, valor, QStringLiteral("Ha ocurrido el siguiente error "));
    return encontrado ? valor : QString();
}

void ImprimeContratoInmueble(int codigoInmueble)
{
    bool encontrado = false;
    const QString plantilla = SeleccionaPlantillaContrato(QStringLiteral("NOMBRECORTO"), encontrado);
    if (encontrado)
        EjecutaInforme(plantilla, QStringLiteral("and i.CODIGO = :CODIGO"), false, {{QStringLiteral("CODIGO"), codigoInmueble}});
}

TfrmPlantillas::TfrmPlantillas(const TTipoPlantillas &tipo, QWidget *parent) : TfrmHijoM(parent), tipo_(tipo)
{
    setObjectName(QLatin1String(tipo.nombre));
    setWindowTitle(QString::fromUtf8(tipo.titulo));
    setSizeGripEnabled(true);
    resize(640, 460);
    bBuscar->SetVisibility(ui::BarItem::Visibility::Never);
    bimprimir->SetVisibility(ui::BarItem::Visibility::Never);
    UsaBaseDatos(dm->dbInformes);

    CampoFicha descripcion = tipo.descripcionVariasLineas
                                 ? CampoFicha{"DESCRIP", QString::fromUtf8(tipo.descripcion), Editor::Memo}
                                 : CampoTexto("DESCRIP", tipo.descripcion);
    DeclaraFicha(QStringLiteral("LIST_INFORME"),
                 {CampoTexto("NOMBRECORTO", tipo.codigo), descripcion, CampoOculto("CODLISTADO"), CampoOculto("CODFUENTE"),
                  CampoOculto("CODUSUARIO"), CampoOculto("COMPARTIDO"), CampoOculto("PLANTILLA"), CampoOculto("CODTEMA"),
                  CampoOculto("DOCUMENTO")},
                 {{QStringLiteral("Datos"), {{"NOMBRECORTO"}, {"DESCRIP"}, {"@diseno"}}}}, QString::fromUtf8(tipo.select));
    bDisenar = new QPushButton(QString::fromUtf8(tipo.diseno), this);
    Ficha->Coloca(QStringLiteral("diseno"), bDisenar);
    Listado = new TPaginaLista(*this, QString::fromUtf8(tipo.lista),
                               {{QStringLiteral("CODLISTADO"), QStringLiteral("Código")},
                                {QStringLiteral("DESCRIP"), QStringLiteral("Descripcion de la plantilla")}});
    DeclaraClave(QStringLiteral("CODLISTADO"), [] {
        return db::ExecProcedure(dm->dbInformes, dm->transacion, QStringLiteral("LIST_NUEVOINFORME"), {}, QStringLiteral("CODIGO"));
    });
    Valida = [this] { return valida(); };
    ui::Enlaza(btnInsert, [this] { bInsertClick(); });
    ui::Enlaza(btnDelete, [this] { bDeleteClick(); });
    ui::Enlaza(bDisenar, [this] { bDisenarClick(); });
}

void TfrmPlantillas::bInsertClick()
{
    Listado->MuestraFicha();
    TfrmHijoM::bInsertClick();
    qryDatos->FieldByName(QStringLiteral("CODFUENTE")) = tipo_.fuente;
    if (tipo_.usuario != 0)
        qryDatos->FieldByName(QStringLiteral("CODUSUARIO")) = tipo_.usuario;
    qryDatos->FieldByName(QStringLiteral("COMPARTIDO")) = "S";
    qryDatos->FieldByName(QStringLiteral("PLANTILLA")) = "N";
    qryDatos->FieldByName(QStringLiteral("CODTEMA")) = tipo_.tema;
    qryDatos->FieldByName(QStringLiteral("DOCUMENTO")) =
        db::ReadValue(dm->dbInformes, dm->transacion, QStringLiteral("SELECT DOCUMENTO FROM LIST_INFORME WHERE CODLISTADO = :C"),
                      {{QStringLiteral("C"), tipo_.base}});
    Ficha->Enfoca(QStringLiteral("NOMBRECORTO"));
}

void TfrmPlantillas::bDeleteClick()
{
    if (qryDatos->HasCurrentRow() && qryDatos->FieldByName(QStringLiteral("CODLISTADO")).AsInteger() == tipo_.base) {
        MostrarMensaje(QStringLiteral("Esta plantilla no se puede eliminar"), kInformacion, kBotonOk);
        return;
    }
    TfrmHijoM::bDeleteClick();
}

void TfrmPlantillas::bDisenarClick()
{
    if (qryDatos->State() != db::DatasetState::Browse) {
        MostrarMensaje(QString::fromUtf8(tipo_.disenoEditando), kAtencion, kBotonOk);
        return;
    }
    if (qryDatos->HasCurrentRow())
        EditaPlantillaInforme(qryDatos->FieldByName(QStringLiteral("NOMBRECORTO")).AsString().trimmed());
}

bool TfrmPlantillas::valida()
{
    Listado->MuestraFicha();
    const auto rechaza = [this](const QString &texto, const char *columna) {
        MostrarMensaje(texto, kInformacion, kBotonOk);
        Ficha->Enfoca(QLatin1String(columna));
        return false;
    };
    const QString codigo = qryDatos->FieldByName(QStringLiteral("NOMBRECORTO")).AsString().trimmed();
    const QString descripcion = qryDatos->FieldByName(QStringLiteral("DESCRIP")).AsString().trimmed();
    if (codigo.isEmpty())
        return rechaza(QStringLiteral("Debe indicar el código"), "NOMBRECORTO");
    if (descripcion.isEmpty())
        return rechaza(QString::fromUtf8(tipo_.faltaDescripcion), "DESCRIP");
    // Short names are unique over every template, also when a row is changed; the row itself does
    // not count.
    const QVariant propio = qryDatos->FieldByName(QStringLiteral("CODLISTADO")).Value();
    const auto usado = [&](const char *columna, const QString &valor) {
        return db::ReadValue(dm->dbInformes, dm->transacion,
                             QStringLiteral(" SELECT COUNT(*) FROM LIST_INFORME  WHERE %1 =:VALOR AND CODLISTADO <> :CODLISTADO ")
                                 .arg(QLatin1String(columna)),
                             {{QStringLiteral("VALOR"), valor}, {QStringLiteral("CODLISTADO"), propio}})
                   .toInt() > 0;
    };
    if (usado("NOMBRECORTO", codigo))
        return rechaza(QStringLiteral("El código de plantilla ya existe"), "NOMBRECORTO");
    if (qryDatos->State() == db::DatasetState::Insert && usado("DESCRIP", descripcion))
        return rechaza(QStringLiteral("El nombre de plantilla ya existe"), "DESCRIP");
    return true;
}
