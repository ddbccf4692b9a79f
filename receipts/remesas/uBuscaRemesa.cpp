#include "receipts/remesas/uBuscaRemesa.h"

QString SqlBuscaRemesa(bool soloConRecibos)
{
    return QStringLiteral("select * from ALQ_REMESAS r ")
        + (soloConRecibos ? QStringLiteral("where exists (select 1 from ALQ_VOLUNTA v where v.CODREMESAS = r.CODREMESAS) ")
                          : QString())
        + QStringLiteral("order by r.CODREMESAS desc");
}

TfrmBuscaRemesa::TfrmBuscaRemesa(QWidget *parent) : TTfrmBuscar(parent)
{
    setObjectName(QStringLiteral("frmBuscaRemesa"));
    setWindowTitle(QStringLiteral("Selección de Remesas"));
    cxGrid1->SetColumns({{QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la Remesa"), 0, ui::Summary::Count}});
    OnShow = [this] { FormShow(); };
}

void TfrmBuscaRemesa::FormShow()
{
    CamposBusqueda[0] = {QStringLiteral("TEXTOREMESA"), QStringLiteral("Texto de la Remesa")};
    TTfrmBuscar::FormShow();
}

namespace {

void Busca(bool soloConRecibos, QString &campo, bool &aceptado)
{
    TfrmBuscaRemesa dialogo;
    dialogo.qrybuscar->SetSQL(SqlBuscaRemesa(soloConRecibos));
    aceptado = EjecutaBusqueda(dialogo, campo);
}

} // namespace

void TfrmBuscaRemesa::DameCampo(QString &campo, bool &aceptado) { Busca(false, campo, aceptado); }

void TfrmBuscaRemesa::DameCampo2(QString &campo, bool &aceptado) { Busca(true, campo, aceptado); }
