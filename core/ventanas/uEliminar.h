#pragma once
// TfrmEliminar: the extra confirmation before deleting a unit, a building or an owner. The user types
// back the access word that the dialog itself shows (an installation setting): it makes the user stop
// before a delete that cannot be undone, and grants no rights.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Shows the dialog modally; true only when it was closed by a correct entry.
bool ConfirmaEliminacion();

class TfrmEliminar : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEliminar(QWidget *parent = nullptr);

    // Closed by a correct entry.
    bool lAcepta = false;
    QLabel *lblPalabra;
    QLineEdit *edPalabra;
    QPushButton *bAceptar;
    QPushButton *bCancelar;

    void bAceptarClick();
    void bCancelarClick();

    // Only its two buttons close it: Esc and the window manager's close do nothing.
    void reject() override {}
};
