#pragma once
// TfrmConfiguraMail: the mail accounts (CUENTASMAIL), a form page and a list page. The password
// typed is kept in the desktop's secret service, never in the table.

#include <QLineEdit>

#include "core/ventanas/paginaLista.h"
#include "core/ventanas/uHijoM.h"
#include "documents/correo/correo.h"

// Shows the accounts window modally.
void ConfiguraCuentasCorreo();

// The account's checks before saving, in order; `contrasenaGuardada` says whether the secret
// service already holds the account's password (then the box may stay empty).
std::optional<TRechazo> CompruebaCuentaCorreo(const TCuentaCorreo &cuenta, const QString &servidorEntrante,
                                              const QString &contrasena, bool contrasenaGuardada);

class TfrmConfiguraMail : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit TfrmConfiguraMail(QWidget *parent = nullptr);

    TPaginaLista *Listado;
    QLineEdit *edContrasena;

    void bInsertClick();
    bool bPostClick();
    void bDeleteClick();

private:
    TCuentaCorreo cuentaActual() const;
    bool valida();
};
