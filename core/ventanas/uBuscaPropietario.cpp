/*
 * Lists owners by name in the search dialog and returns the column the caller names in campo.
 */
#include "core/ventanas/uBuscaPropietario.h"

#include "core/base/moduloDatos.h"

TfrmBuscaPropietario::TfrmBuscaPropietario(QWidget *parent) : TTfrmBuscar(parent)
{
    setWindowTitle(QStringLiteral("Localiza un Propietario - Empresa"));
    cxGrid1->SetColumns({{QStringLiteral("CODIGOPROPIETARIO"), QStringLiteral("Codigo"), 70, ui::Summary::Count},
                         {QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y nombre")}});
    OnShow = [this] { FormShow(); };
}

void TfrmBuscaPropietario::FormShow()
{
    // Any value but N, an empty one included, means code first. The first entry matters because it
    // is the field selected when the dialog opens.
    const bool codigoPrimero =
        dm->LeeConfiguracion(QStringLiteral("BUSQUEDA_PROPIETARIO_CODIGO")) != QLatin1String("N");
    const TReg codigo{QStringLiteral("CODIGOPROPIETARIO"), QStringLiteral("Código")};
    const TReg nombre{QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y Nombre")};
    CamposBusqueda[0] = codigoPrimero ? codigo : nombre;
    CamposBusqueda[1] = codigoPrimero ? nombre : codigo;
    TTfrmBuscar::FormShow();
}

void BuscaPropietario(QString &campo, bool &encontrado)
{
    TfrmBuscaPropietario dialogo;
    // CODIGO and CODIGOPROPIETARIO are separate columns: the grid shows the second, while a caller
    // can ask for either through campo.
    dialogo.qrybuscar->SetSQL(
        QStringLiteral("select CODIGO, APEYNOM, CODIGOPROPIETARIO from ALQ_PROPIETARIOS order by APEYNOM"));
    encontrado = EjecutaBusqueda(dialogo, campo);
}
