/*
 * Lists tenants by name in the search dialog. BuscaInquilino builds the statement with or without
 * a building filter and, on a choice, hands back both the column asked for and the tenant's
 * building.
 */
#include "core/ventanas/uBuscaInquilino.h"

TfrmBuscaInquilino::TfrmBuscaInquilino(QWidget *parent) : TTfrmBuscar(parent)
{
    setWindowTitle(QStringLiteral("Localiza a un Inquilino"));
    cxGrid1->SetColumns({{QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 70, ui::Summary::Count},
                         {QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y Nombre")}});
    OnShow = [this] { FormShow(); };
}

void TfrmBuscaInquilino::FormShow()
{
    CamposBusqueda[0] = {QStringLiteral("APEYNOM"), QStringLiteral("Apellidos y Nombre")};
    CamposBusqueda[1] = {QStringLiteral("CODIGO"), QStringLiteral("Código")};
    TTfrmBuscar::FormShow();
}

void BuscaInquilino(QString &campo, int &codFinca, bool &encontrado)
{
    TfrmBuscaInquilino dialogo;
    QString sql = QStringLiteral("select CODIGO, APEYNOM, CODFINCA from ALQ_INQUILINOS ");
    if (codFinca > 0)
        sql += QStringLiteral("where CODFINCA = :CODFINCA ");
    dialogo.qrybuscar->SetSQL(sql + QStringLiteral("order by APEYNOM"));
    // This test must match the one that added the where clause, since the parameter exists only in
    // that statement.
    if (codFinca > 0)
        dialogo.qrybuscar->ParamByName(QStringLiteral("CODFINCA")) = codFinca;
    encontrado = EjecutaBusqueda(dialogo, campo, QStringLiteral("Ha ocurrido el siguiente error: "), [&] {
        // Until here codFinca is the filter; a cancelled search leaves it as it was given.
        codFinca = dialogo.qrybuscar->FieldByName(QStringLiteral("CODFINCA")).AsInteger();
    });
}
