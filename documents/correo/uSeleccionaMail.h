#pragma once
// TfrmSeleccionaMail: whether a send run goes out through the program's own SMTP sender or opens
// each message in the desktop's mail program; the choice is remembered in mail_brescolino.ini of
// the program folder.

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

// outlook: the desktop's mail program was chosen; aceptado: "&Aceptar" was pressed.
void SeleccionaProgramaCorreo(bool &outlook, bool &aceptado);
// The settings file of the choice.
QString FicheroProgramaCorreo();

class TfrmSeleccionaMail : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSeleccionaMail(QWidget *parent = nullptr);

    QLabel *lblTitulo;
    QRadioButton *rbQuorvante;
    QRadioButton *rbOutlook;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;
    bool lacepta = false;

    void Restaura();
    void Guarda() const;
};
