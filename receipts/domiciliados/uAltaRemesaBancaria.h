#pragma once
// TfrmAltaRemesaBancaria: a new grouped remittance: its text and dates, and the batches of that
// charge date it gathers.

#include <QList>

#include "core/ventanas/uHijo2A.h"
#include "receipts/domiciliados/remesasBancarias.h"

namespace ui { class DateEdit; }
class QLineEdit;
class QRadioButton;
class QTableWidget;

// Shows the dialog; when the user records one it is written (not committed) and the number of
// receipts it took is told. True when one was written.
bool AltaRemesaBancaria();

class TfrmAltaRemesaBancaria : public TfrmHijo2A
{
    Q_OBJECT
public:
    explicit TfrmAltaRemesaBancaria(QWidget *parent = nullptr);

    ui::DateEdit *edFechaCargo;
    ui::DateEdit *edFechaEmision;
    QLineEdit *edTexto;
    QTableWidget *grRemesas;
    QRadioButton *rbMarcar;
    QRadioButton *rbDesmarcar;

    // The batches of the charge date, each with the mark it starts with; the marks made go.
    void CargaRemesas();
    // What the dialog holds: text, dates and the marked batches in list order.
    TNuevaRemesaBancaria DameRemesa() const;
    // Checks and writes; the dialog closes only when it was written.
    void FlatButton2Click();

private:
    // The marks live in this list only: never written to the batches.
    void Marca(bool marcada);
};
