/*
 * Lists suppliers by trade name in the search dialog, with the name as first search field and the
 * code as second, and returns the column named in campo.
 */
#include "core/ventanas/uBuscaProveedor.h"

TfrmBuscaProveedor::TfrmBuscaProveedor(QWidget *parent) : TTfrmBuscar(parent)
{
    setWindowTitle(QStringLiteral("Localiza un proveedor"));
    cxGrid1->SetColumns({{QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 70, ui::Summary::Count},
                         {QStringLiteral("NOMBRECOMERCIAL"), QStringLiteral("Proveedor")}});
    OnShow = [this] { FormShow(); };
}

void TfrmBuscaProveedor::FormShow()
{
    CamposBusqueda[0] = {QStringLiteral("NOMBRECOMERCIAL"), QStringLiteral("Nombre Comercial")};
    CamposBusqueda[1] = {QStringLiteral("CODIGO"), QStringLiteral("Código")};
    // The base fills its combo from CamposBusqueda, so both entries must be set before this call.
    TTfrmBuscar::FormShow();
}

void BuscaProveedor(QString &campo, bool &encontrado)
{
    TfrmBuscaProveedor dialogo;
    dialogo.qrybuscar->SetSQL(QStringLiteral("select CODIGO, NOMBRECOMERCIAL from PROVEEDORES order by NOMBRECOMERCIAL"));
    encontrado = EjecutaBusqueda(dialogo, campo);
}
