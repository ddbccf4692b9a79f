#pragma once
// TFichaCodigo: the add/change dialog of a coded row (a bank, a branch) over the current row of the
// opener's list, which the opener has put in insert or edit mode. The dialog is declared by its table
// of fields (core/ventanas/ficha.h); its own code is its checks (Valida). Aceptar completes the code,
// checks and posts; any other way out cancels the row.

#include <functional>
#include <vector>

#include "core/base/defines.h"
#include "core/ventanas/ficha.h"
#include "ui/form.h"

class QPushButton;
namespace db { class Dataset; }
namespace ui { class DBEdit; }

class TFichaCodigo : public ui::Form
{
    Q_OBJECT
public:
    db::Dataset *Tabla;
    TFormManten Tipo;
    TFicha *Ficha;
    ui::DBEdit *edCodigo;                // the code's editor: locked when changing a row; nullptr without one
    QPushButton *bAceptar = nullptr;
    QPushButton *bCerrar = nullptr;
    // Aceptar checked and posted the row.
    bool Grabado = false;
    // The dialog's checks in their order (each failure through MuestraRechazo) and, once they pass,
    // what it completes in the row; false keeps the dialog open.
    std::function<bool()> Valida;

    // Completes the typed code as leaving its box does.
    void edCodigoExit();
    // Completes the code, checks, posts and closes; false, with the dialog open, when refused.
    bool bAceptarClick();
    void bCerrarClick();

protected:
    // `tabla` is the table the rows belong to (the editors' sizes come from it); `columnaCodigo` the
    // field of the code, completed by `completa` on leaving its box and on Aceptar. A row whose key
    // the database gives has no code box: an empty `columnaCodigo` and no `completa`.
    TFichaCodigo(db::Dataset *lista, TFormManten tipo, const QString &tabla, std::vector<CampoFicha> campos,
                 const std::vector<PaginaFicha> &paginas, const QString &columnaCodigo,
                 QString (*completa)(const QString &), QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool editando() const;
    QString columnaCodigo_;
    QString (*completa_)(const QString &);
};
