/*
 * Binds the generic search dialog to supplier services: the constructor sets the grid columns,
 * FormShow the searchable fields, and DameCampo runs the whole thing modally.
 */
#include "core/ventanas/uSelecServicio.h"

TfrmSelecServicio::TfrmSelecServicio(QWidget *parent) : TTfrmBuscar(parent)
{
    setWindowTitle(QStringLiteral("Selecciona el servicio"));
    cxGrid1->SetColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código"), 70, ui::Summary::Count},
                         {QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción del servicio")}});
    OnShow = [this] { FormShow(); };
}

void TfrmSelecServicio::FormShow()
{
    CamposBusqueda[0] = {QStringLiteral("DESCRIPCION"), QStringLiteral("Descipcion")};
    CamposBusqueda[1] = {QStringLiteral("CODIGO"), QStringLiteral("Codigo")};
    TTfrmBuscar::FormShow();
}

// `campo` goes in naming the wanted column, as the header says; the dialog lives on the stack, so
// it is gone on return.
void TfrmSelecServicio::DameCampo(QString &campo, bool &aceptado)
{
    TfrmSelecServicio dialogo;
    dialogo.qrybuscar->SetSQL(QStringLiteral("select * from PROVEEDORES_SERVICIOS order by DESCRIPCION"));
    aceptado = EjecutaBusqueda(dialogo, campo, QStringLiteral("Ha ocurrido el siguiente error "));
}
