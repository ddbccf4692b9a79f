#pragma once
// Tfrmcertificadodni: the choice of the company's certificate for the tax agency's identification
// checks, over the row of VERIFACTU, with the button that takes a PKCS#12 file into the store.

#include "core/ventanas/uHijoM.h"

class QListWidget;
class QPushButton;
class QTabWidget;

// Shows the dialog modally.
void ConfiguraCertificado();
// The file dialog and the password, then the PKCS#12 file into the user's store: the display name
// of the certificate taken, empty when the user gave up or the file was refused (told).
QString ImportaCertificadoElegido(QWidget *padre);

class Tfrmcertificadodni : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit Tfrmcertificadodni(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QListWidget *lbCertificados;
    QPushButton *bImportar;

    // Opens the row (made when the table is empty), lists the certificates and selects the one the
    // choice file names.
    void FormShow();
    // Writes the choice file and closes; without a selection, says so.
    void bPostClick();
    // The file dialog and the password, then ImportaDesde.
    void bImportarClick();
    // Takes the file into the store, lists again and selects it; a refusal is told and changes nothing.
    bool ImportaDesde(const QString &fichero, const QString &clave);

private:
    void llenaLista();
    void muestraImportado(const QString &nombre);
};
