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
    // Checks, then the base save with CONTRASENA in hash form. False when nothing was saved.
    bool bPostClick();

private:
    void estadoCambiado(db::DatasetState estado);
    void vaciaContrasenas();
    void contrasenaTecleada();
};
