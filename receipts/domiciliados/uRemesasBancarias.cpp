#include "receipts/domiciliados/uRemesasBancarias.h"

#include "core/base/moduloDatos.h"
#include "receipts/domiciliados/aplicaDomiciliados.h"
#include "receipts/domiciliados/uAltaRemesaBancaria.h"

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
    dxBarLargeButton1->OnClick = [this] { btnNuevoClick(); };
    dxBarLargeButton3->OnClick = [this] { btnBorrarClick(); };
    Prepara(dxBarLargeButton7, QStringLiteral("Generar fichero"), "document-save", [this] { btnGenerarClick(); });
    Prepara(dxBarLargeButton8, QStringLiteral("Pagos"), "format-currency", [this] { btnPagosClick(); });
    Prepara(dxBarLargeButton9, QStringLiteral("Imprimir"), "document-print", [this] { btnImprimirClick(); });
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
