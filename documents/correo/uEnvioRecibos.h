#pragma once
// TfrmEnvioRecibos: a batch's receipts mailed to their payers, one message each with the receipt's
// PDF in the chosen format, one subject and one body for all.

#include "ui/form.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TEditorCorreo;
namespace ui { class Ribbon; }

void EnviaRecibosMail(int codremesas);

class TfrmEnvioRecibos : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmEnvioRecibos(QWidget *parent = nullptr);

    ui::Ribbon *cinta;
    QComboBox *edCuenta;
    QLineEdit *edAsunto;
    QComboBox *cbFormato;
    QCheckBox *chkNoDomiciliados;
    QLabel *lblTotal;
    QLabel *lblEnviados;
    TEditorCorreo *edCuerpo;
    QAction *btnEnviar;

    int ccodremesas = 0;
    int total_recibos = 0;

    void AbreCuentas();
    void totalrecibos();
    // The template of the chosen format.
    QString FormatoRecibo() const;
    void btnEnviarClick();
};
