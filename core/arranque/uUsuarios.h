#pragma once
// The users window: names and passwords of USUARIOS. Passwords are typed twice and stored hashed;
// a stored one is never shown.

#include "core/ventanas/uHijoM.h"

class QLineEdit;
namespace ui { class DBEdit; class DBGrid; }

// Opens the users window modally.
void AbreUsuarios();

class TfrmUsuarios : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit TfrmUsuarios(QWidget *parent = nullptr);

    ui::DBGrid *cxGrid1;
    ui::DBEdit *edUsuario;
    QLineEdit *edContrasena;
    QLineEdit *edConfirmacion;

    void bInsertClick();
    // The base save; the password boxes are emptied once the row is written. False when it was not.
    bool bPostClick();

private:
    // The checks in their order, then USUARIO trimmed and CONTRASENA in hash form.
    bool valida();
    void estadoCambiado(db::DatasetState estado);
    void vaciaContrasenas();
    void contrasenaTecleada();
};
