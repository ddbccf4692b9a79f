#pragma once
// TfrmAltaGastos: "Gastos", the add/change dialog of an expense or income over the current row of
// the expenses window's list, which the window has put in insert or edit. Its fields come from a
// table (core/ventanas/ficha.h); its own code is the amounts worked out as they are typed, the
// checks in their order, the lock of a paid entry and the documents of the entry.

#include "core/ventanas/ficha.h"
#include "core/ventanas/uAltaModiSQL.h"

class QLineEdit;
class QToolButton;
class TDocumentosAdjuntos;

class TfrmAltaGastos : public TwndAltaModiSQL
{
    Q_OBJECT
public:
    // `lista` is the expenses list of building `codFinca`, in insert or edit; `grabadoLista` the list
    // window's flag, set once the entry is saved.
    TfrmAltaGastos(QWidget *owner, db::Dataset *lista, int codFinca, bool *grabadoLista);

    TFicha *Ficha;
    db::Dataset *qryInmuebles;
    QLineEdit *edIva, *edIrpf, *edTotal;
    QToolButton *btnCuenta;
    TDocumentosAdjuntos *Documentos;
    int cCodFinca = 0;
    // The window's flag: true once the entry was saved, false when left otherwise.
    bool *grabado = nullptr;

    // Shows VAT, withholding and total of what is typed.
    void calculaImporte();
    // The checks before saving, the first failure told and its field focused.
    bool validar();
    void btnCuentaClick();
    // Leaving the account: an account that does not exist is told and emptied.
    void edCuentaExit();
    void FormShow();

private:
    // What the save writes besides the typed fields: year, quarter, date without time and amounts.
    void completa();
    bool pagado() const;
};
