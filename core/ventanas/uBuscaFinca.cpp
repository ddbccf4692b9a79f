/*
 * Searches buildings by code, name or owner, with the owner's name joined to each row. BuscaFinca
 * puts the statement in qrybuscar, FormShow orders the search fields by the configuration, and
 * typing reaches this class's Localiza, which qualifies the column searched. FincaActual carries
 * the building chosen from one search to the next.
 */
#include "core/ventanas/uBuscaFinca.h"

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"

QString SqlBuscaFinca(bool todas)
{
    // The left join keeps buildings without a matching owner; their APEYNOM is null.
    return QStringLiteral("select f.CODIGO, f.CODPROPIETARIO, f.NOMBRE_FINCA, p.APEYNOM from ALQ_FINCAS f "
                          "left join ALQ_PROPIETARIOS p on f.CODPROPIETARIO = p.CODIGO ")
        + (todas ? QString() : QStringLiteral("where activa ='S' ")) + QStringLiteral("order by f.NOMBRE_FINCA");
}

TfrmBuscaFinca::TfrmBuscaFinca(QWidget *parent) : TTfrmBuscar(parent)
{
    setWindowTitle(QStringLiteral("Localiza una Finca"));
    cxGrid1->SetColumns({{QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 70, ui::Summary::Count},
                         {QStringLiteral("NOMBRE_FINCA"), QStringLiteral("Finca")},
                         {QStringLiteral("APEYNOM"), QStringLiteral("Propietario principal")}});
    // The base's deferred search calls edBuscarOnChange as it stands when it fires, so this
    // assignment leads typed text to the Localiza below.
    edBuscarOnChange = [this] { edBuscarChange(); };
    OnShow = [this] { FormShow(); };
}

void TfrmBuscaFinca::FormShow()
{
    // Any value but N, an empty one included, puts the code first.
    const bool codigoPrimero = dm->LeeConfiguracion(QStringLiteral("BUSQUEDA_FINCA_CODIGO")) != QLatin1String("N");
    const TReg codigo{QStringLiteral("Codigo"), QStringLiteral("Código")};
    const TReg finca{QStringLiteral("NOMBRE_FINCA"), QStringLiteral("Finca")};
    const TReg propietario{QStringLiteral("APEYNOM"), QStringLiteral("Propietario")};
    CamposBusqueda[0] = codigoPrimero ? codigo : finca;
    CamposBusqueda[1] = codigoPrimero ? finca : codigo;
    CamposBusqueda[2] = propietario;
    // The base opens the query and runs the first search, so going to the last building chosen has
    // to come after it.
    TTfrmBuscar::FormShow();
    if (!FincaActual.trimmed().isEmpty())
        qrybuscar->Locate(QStringLiteral("codigo"), FincaActual.trimmed(), db::loCaseInsensitive);
}

void TfrmBuscaFinca::edBuscarChange() { Localiza(); }

void TfrmBuscaFinca::Localiza()
{
    const int indice = cbCampos->currentIndex();
    if (indice < 0 || indice >= int(CamposBusqueda.size()))
        return;
    const QString &campo = CamposBusqueda[size_t(indice)].Fieldname;
    // The building's own columns go with "f." (the owner table has a CODIGO too); the owner's name
    // is the owner table's.
    const QString prefijo = campo.compare(QLatin1String("APEYNOM"), Qt::CaseInsensitive) == 0 ? QStringLiteral("p.")
                                                                                              : QStringLiteral("f.");
    LocalizaEn(*qrybuscar, {CadenaSql, CadenaOrden}, campo, edBuscar->text(), ModoBusqueda::Dialogo, prefijo);
}

void BuscaFinca(QString &campo, bool todas, bool &encontrado)
{
    TfrmBuscaFinca dialogo;
    dialogo.qrybuscar->SetSQL(SqlBuscaFinca(todas));
    encontrado = EjecutaBusqueda(dialogo, campo, QStringLiteral("Ha ocurrido el siguiente error: "), [&] {
        FincaActual = dialogo.qrybuscar->FieldByName(QStringLiteral("CODIGO")).AsString().trimmed();
    });
}

int PideFinca(bool todas)
{
    // campo goes in as the column name and comes back as its value: "CODIGO" becomes, say, "15",
    // and the function returns 15.
    QString campo = QStringLiteral("CODIGO");
    bool encontrado = false;
    BuscaFinca(campo, todas, encontrado);
    return encontrado ? campo.toInt() : 0;
}
