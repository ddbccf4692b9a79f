#pragma once
// Tfrmconfiguraverifactu: whether the VeriFactu regulation applies to the company and from when,
// over the one row of VERIFACTU, with the history of its changes.

#include "core/ventanas/uHijoM.h"

class QComboBox;
class QPushButton;
namespace db { class Dataset; }
namespace ui { class DBGrid; }

// Shows the window modally.
void ConfiguraVerifactu();

class Tfrmconfiguraverifactu : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit Tfrmconfiguraverifactu(QWidget *parent = nullptr);

    QPushButton *bLetra;
    // The history of the settings, the latest change first.
    db::Dataset *qryLogs;
    ui::DBGrid *grLogs;

    // Opens the row (made from the company's when the table is empty) and the history.
    void FormShow();
    // Checks, asks, writes the row and the company's name and identifier; true when written.
    bool bPostClick();
    void bLetraClick();
    // The enabled state of the start date and the reasons, from the choice.
    void ObligadaCambia();
    void CargaHistorico();

private:
    QComboBox *lista(const char *columna) const;
};
