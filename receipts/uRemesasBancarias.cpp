#include "receipts/uRemesasBancarias.h"

#include "core/arranque/moduloDatos.h"
#include "receipts/aplicaDomiciliados.h"
#include "receipts/uAltaRemesaBancaria.h"
#include "ui/icons.h"

void AbreRemesasBancarias()
{
    TfrmRemesasBancarias ventana;
    ventana.Abre();
    ventana.exec();
}

TfrmRemesasBancarias::TfrmRemesasBancarias(QWidget *parent)
    : TfrmBaseDomiciliados(TTipoFichero::RemesaBancaria, &AplicaCobrosRemesaBancaria, parent)
{
    setObjectName(QStringLiteral("frmRemesasBancarias"));
    setWindowFlags(Qt::Window);
    FormTipo = ftMantenimiento;
    qryDatos->SetSQL(QStringLiteral("SELECT * FROM REMESAS_BANCARIAS ORDER BY CODIGO DESC"));
    IBUpdateSQL1.SetDeleteSQL(QStringLiteral("DELETE FROM REMESAS_BANCARIAS WHERE CODIGO = :OLD_CODIGO"));
    grTabla->SetColumns({{QStringLiteral("TEXTO"), QStringLiteral("Texto de la remesa")},
                         {QStringLiteral("FECHAEMISION"), QStringLiteral("Fecha Emisión")},
                         {QStringLiteral("FECHACARGO"), QStringLiteral("Fecha Cargo")},
                         {QStringLiteral("APLICADO_DOMI"), QStringLiteral("Aplicado")}});
    Campos[0] = {QStringLiteral("TEXTO"), QStringLiteral("Texto de la remesa")};

    dxBarLargeButton2->SetVisibility(ui::BarItem::Visibility::Never);
    dxBarLargeButton2->KeepDisabled();
    dxBarLargeButton7->setText(QStringLiteral("Generar fichero"));
    dxBarLargeButton7->setIcon(ui::ThemeIcon(QStringLiteral("document-save")));
    dxBarLargeButton8->setText(QStringLiteral("Pagos"));
    dxBarLargeButton8->setIcon(ui::ThemeIcon(QStringLiteral("format-currency")));
    dxBarLargeButton9->setText(QStringLiteral("Imprimir"));
    dxBarLargeButton9->setIcon(ui::ThemeIcon(QStringLiteral("document-print")));
    dxBarLargeButton1->OnClick = [this] { btnNuevoClick(); };
    dxBarLargeButton3->OnClick = [this] { btnBorrarClick(); };
    dxBarLargeButton7->OnClick = [this] { btnGenerarClick(); };
    dxBarLargeButton8->OnClick = [this] { btnPagosClick(); };
    dxBarLargeButton9->OnClick = [this] { btnImprimirClick(); };
}

void TfrmRemesasBancarias::btnNuevoClick()
{
    AltaRemesaBancaria();
    // The new grouped remittance has the highest code: it is the first row.
    qryDatos->Reopen();
}

void TfrmRemesasBancarias::btnBorrarClick()
{
    if (!Actual())
        return;
    // The database frees the receipts of the grouped remittance, whose batches are offered again.
    TfrmBaseDomiciliados::btnBorrarClick();
    if (qryDatos->UpdatesPending())
        qryDatos->ApplyUpdates();
}

void TfrmRemesasBancarias::btnImprimirClick()
{
    Imprime();
}

bool TfrmRemesasBancarias::Imprime(const QString &pdf)
{
    return ImprimeListado(QStringLiteral("alq_discobancarioAgrupado"), TOrdenDomiciliados::PorInquilino, pdf);
}
