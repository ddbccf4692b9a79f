#pragma once
// What the list windows TwndMantenimientoSQL and TwndMANTENIMIENTOSQL_NUEVO share: a grid over
// qryDatos, the search bar that narrows it as the user types, and the add/change dialog routines.
// Each of the two builds its own toolbar and keys.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/base/defines.h"
#include "core/ventanas/busquedas.h"
#include "core/ventanas/uAltaModiSQL.h"
#include "db/dataset.h"
#include "ui/datasource.h"
#include "ui/dbgrid.h"
#include "ui/form.h"

class TwndListaSQL : public ui::Form
{
    Q_OBJECT
public:
    explicit TwndListaSQL(QWidget *parent = nullptr);
    ~TwndListaSQL() override;

    db::Dataset *qryDatos;
    ui::DataSource dsDatos;
    ui::UpdateSQL IBUpdateSQL1;
    QWidget *Panel1;
    ui::DBGrid *grTabla;
    QWidget *pmbuscar;
    QLabel *Label1, *Label2;
    QLineEdit *edBuscar;
    QComboBox *cbCampos;

    TCampos Campos;
    QString CadenaSql;
    QString CadenaOrden;
    int Foco = 0;
    Clase TFormAltaModi;
    TFormTipo FormTipo = ftAyuda;

    void FormShow();
    void FormCreate();
    void FormCloseQuery(bool &CanClose);
    void FormClose();
    void cbCamposChange();
    void edBuscarChange();
    bool edBuscarKeyPress(QKeyEvent *Key);
    void localiza();
    // The add and change dialog over the grid's dataset, which it leaves posted in the cache (or
    // cancelled); nothing is written here.
    void btnAClick(ui::DBGrid *grid, const Clase &clase);
    void btnMClick(ui::DBGrid *grid, const Clase &clase);
    void btnBClick(ui::DBGrid *grid);
    void Panel1Enter();
    void refrescar_navegador() {}
    void btnPrimeroClick();
    void btnUltimoClick();
    void btnAnteriorClick();
    void btnSiguienteClick();
    // Nuevo and Modificar of the master list: the dialog, then write, commit and back to the row. A
    // refusal opens the dialog again over what was typed (core/ventanas/edicion.h).
    void btnAltaClick();
    void btnModiClick();

protected:
    // Shows or hides the search bar; hiding empties the text, which lists every row again.
    void AlternaBusqueda();
    // Toolbar item of Nuevo and Modificar, for the enabled test of btnAltaClick and btnModiClick.
    QAction *accionAlta_ = nullptr;
    QAction *accionModi_ = nullptr;
    QVBoxLayout *layout_;
    QSplitter *cuerpo_;
    // Links a search edit, its chooser and its handlers (the detail bar of a derived window too).
    void enlazaBusqueda(QLineEdit *edit, QComboBox *combo, std::function<void()> alCambiarCampo,
                        std::function<void()> alCambiarTexto, std::function<bool(QKeyEvent *)> alPulsar);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The dialog of `clase` over the grid's current row (put in insert or edit when it is not yet);
    // true when the user saved.
    bool abreDialogo(ui::DBGrid *grid, const Clase &clase, TFormManten tipo);
    TBusquedaDiferida *busqueda_;

private:
    void editaEnDialogo(ui::DBGrid *grid, const Clase &clase, TFormManten tipo);
    void grabaConDialogo(TFormManten tipo);
    std::map<QObject *, std::function<bool(QKeyEvent *)>> filtros_;
};

// The search edit's limit and the edit emptied for the chooser's current field.
void PreparaBusqueda(QLineEdit *edit, db::Dataset &query, const TCampos &campos, int indice);
// A list window's search of `texto` on `campo`: what the list holds unwritten is written first, and a
// row being edited is never reread under it.
void BuscaEnLista(db::Dataset &lista, const PartesSql &partes, const QString &campo, const QString &texto);
