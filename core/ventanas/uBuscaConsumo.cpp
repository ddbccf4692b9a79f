/*
 * Offers one building's consumptions in the search dialog, with the description as the search
 * field it sets; BuscaConsumo prepares the statement and its parameter before running it.
 */
#include "core/ventanas/uBuscaConsumo.h"

TfrmBuscaConsumo::TfrmBuscaConsumo(QWidget *parent) : TTfrmBuscar(parent)
{
    setWindowTitle(QStringLiteral("Localiza un consumo"));
    cxGrid1->SetColumns({{QStringLiteral("DESCRIPCION"), QStringLiteral("Descripcion"), 0, ui::Summary::Count}});
    // Replaces the handler the base constructor installed, so that this class's FormShow runs on
    // showing.
    OnShow = [this] { FormShow(); };
}

void TfrmBuscaConsumo::FormShow()
{
    CamposBusqueda[0] = {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción")};
    TTfrmBuscar::FormShow();
}

void BuscaConsumo(QString &campo, int codFinca, bool &encontrado)
{
    TfrmBuscaConsumo dialogo;
    dialogo.qrybuscar->SetSQL(QStringLiteral("select * from CONSUMO where CODFINCA = :CODFINCA order by CODIGO desc"));
    // Without a building the parameter stays empty and no row matches.
    if (codFinca > 0)
        dialogo.qrybuscar->ParamByName(QStringLiteral("CODFINCA")) = codFinca;
    encontrado = EjecutaBusqueda(dialogo, campo);
}
