#pragma once
// TfrmCuentaConta: the ledger accounts, a form page and a list page with two search boxes; the
// window is reached as the account picker of the expenses.

#include <QLineEdit>

#include "core/ventanas/paginaLista.h"
#include "core/ventanas/uHijoM.h"

// Shows the accounts on their list page; however the window is closed, `cuenta` takes the number
// of the current account (empty when the list is empty).
void SeleccionaCuentaContable(QString &cuenta);

class TfrmCuentaConta : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit TfrmCuentaConta(QWidget *parent = nullptr);

    TPaginaLista *Listado;
    QLineEdit *edCuenta;
    QLineEdit *edDescripcion;

    // The number of the current account, trimmed; empty when there is none.
    QString CuentaActual() const;

    void bInsertClick();
    void bDeleteClick();
    void qryDatosNewRecord();
    void edCuentaChange(const QString &texto);
    void edDescripcionChange(const QString &texto);

private:
    bool valida();
};
