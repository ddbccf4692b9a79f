#pragma once
// TFichaCodigo: the shell of the add/change dialogs of a coded row (a bank, a branch), over the
// current row of the opener's list, which the opener has put in insert or edit mode. Aceptar checks
// and posts; any other way out cancels the row.

#include <functional>
#include <initializer_list>
#include <utility>

#include "core/arranque/defines.h"
#include "ui/form.h"

class QBoxLayout;
class QPushButton;
namespace db { class Dataset; }
namespace ui { class DBEdit; }

class TFichaCodigo : public ui::Form
{
    Q_OBJECT
public:
    db::Dataset *Tabla;
    TFormManten Tipo;
    ui::DBEdit *edCodigo = nullptr;      // created by the window, among its own boxes
    QPushButton *bAceptar = nullptr;
    QPushButton *bCerrar = nullptr;
    // Aceptar checked and posted the row.
    bool Grabado = false;

    void bCerrarClick();

protected:
    TFichaCodigo(db::Dataset *tabla, TFormManten tipo, QWidget *parent);

    // Binds each box to its field of Tabla, typed in capitals.
    void EnlazaCajas(std::initializer_list<std::pair<ui::DBEdit *, const char *>> campos);
    // Called last by the window's constructor, so that the buttons follow its boxes in the tab
    // order: adds the button row under the data already in `layout`, locks the code when changing
    // and binds leaving the code box, the buttons, the show (focus on the code, else on
    // `siguiente`) and the close.
    void MontaFicha(QBoxLayout *layout, QWidget *siguiente, std::function<void()> codigoExit,
                    std::function<bool()> aceptarClick);
    // Rewrites the code field `campo` of a row being edited as `completa` completes it; the body of
    // the window's edCodigoExit.
    void CompletaCodigo(const QString &campo, QString (*completa)(const QString &));
    // The row is in insert or edit mode, so there is something to complete, post or cancel.
    bool Editando() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> alSalirCodigo;
};
