#pragma once
// The login: TfrmEntrada and PideAcceso.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Runs the login and sets UsuarioActual. With no users there is no login: "TODOS", true. False when
// the user chose "&Salir". Throws db::Error when USUARIOS cannot be read.
bool PideAcceso();

// Typed text becomes capitals, and a typed blank erases the character before the cursor, as in
// every box that holds a user name or a password.
void PreparaCajaAcceso(QLineEdit *caja, int longitudMaxima);

class TfrmEntrada : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEntrada(QWidget *parent = nullptr);

    QLabel *Image1;
    QLineEdit *edUsuario;
    QLineEdit *edContrasena;
    QPushButton *bEntrar;
    QPushButton *bSalir;

    void bEntrarClick();
    void bSalirClick();

protected:
    void showEvent(QShowEvent *event) override;
};
