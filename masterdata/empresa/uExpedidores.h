#pragma once
// TfrmExpedidores: the issuers of fee invoices and receipts, with their representative and the data
// of the deposit filings.

#include "core/ventanas/uHijoM.h"

class QToolButton;
namespace ui { class DBEdit; class DBLookupComboBox; }

// Opens the issuers window modally.
void AbreExpedidores();

class TfrmExpedidores : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit TfrmExpedidores(QWidget *parent = nullptr);

    ui::DBEdit *edNif;
    ui::DBLookupComboBox *cbAdmHacienda;
    QToolButton *btnPoblacion, *btnRepPoblacion, *btnFianzaPoblacion;

    void bInsertClick();
    // Leaving the NIF box while editing: a NIF typed without its control character is completed, a
    // wrong one is reported and kept as typed.
    void edNifExit();
    void btnPoblacionClick();
    void btnRepPoblacionClick();
    void btnFianzaPoblacionClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool valida();
};
