#pragma once
// TfrmHijoM: the base single-record maintenance window over qryDatos, with a toolbar that follows
// the record's editing state, confirmation questions, function keys and a commit after every save,
// delete and close, all through the one edit flow (core/ventanas/edicion.h). A derived window
// declares its fields (DeclaraFicha; see core/ventanas/ficha.h for the whole recipe), gives its
// checks (Valida), binds its own handlers (ui::Enlaza) and calls these where the base behaviour is wanted.

#include <functional>
#include <map>
#include <vector>

#include <QWidget>

#include "core/ventanas/ficha.h"
#include "db/dataset.h"
#include "ui/barmanager.h"
#include "ui/datasource.h"
#include "ui/form.h"

class TfrmHijoM : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmHijoM(QWidget *parent = nullptr);
    ~TfrmHijoM() override;

    db::Dataset *qryDatos;
    ui::DataSource dsDatos;
    QWidget *Panel3;
    ui::BarManager *menu;
    QToolBar *menuBar1;
    ui::BarItem *btnInsert, *btnDelete, *btnpost, *btncancel, *banterior, *bsiguiente, *bBuscar, *bimprimir, *bsalir;
    ui::BarItem *bInternet, *bNointernet;
    // Spare items bound to the handlers of the first seven buttons, for a derived window's bar.
    ui::BarItem *btnInsert2, *btnDelete2, *btnpost2, *btncancel2, *banterior2, *bsiguiente2, *bBuscar2;

    // The fields of the window: editors in Panel3, laid out as `paginas` (the widget returned, for
    // the window to place), and the statements that write the rows of `tabla`. `select` is the
    // window's own statement; empty, the written fields of the table.
    QWidget *DeclaraFicha(const QString &tabla, std::vector<CampoFicha> campos, const std::vector<PaginaFicha> &paginas = {},
                          const QString &select = {});
    TFicha *Ficha = nullptr;
    // The rows on another database of the data module (the report-design one): qryDatos made anew
    // there, with the base's handlers. Before DeclaraFicha.
    void UsaBaseDatos(db::Database &base);
    // The key of a new row: `nueva` gives it when the row is started and again when it is saved, so
    // that two workstations entering rows at once never save one key twice.
    void DeclaraClave(const QString &columna, std::function<QVariant()> nueva);
    // The window's checks, in their order, run by Grabar before anything else; false stops the save
    // with the row still in edit. Once they pass it may complete values of the row.
    std::function<bool()> Valida;
    // The question Grabar asks before writing (a window may word it its own way).
    QString PreguntaGrabar;
    // A toolbar item whose work belongs to a later subsystem: off while `registrado` says its service
    // is missing, whatever the editing state would make it; once the service is registered (also after
    // the window was made) it follows the state like the others.
    void SigueServicio(ui::BarItem *boton, std::function<bool()> registrado);

    void bInsertClick();
    // True when the row was written.
    bool bPostClick();
    void bCancelClick();
    void bDeleteClick();
    void banteriorClick();
    void bsiguienteClick();
    void btnSalirClick();
    void bsalirClick();
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void FormCloseQuery(bool &CanClose);
    void FormClose();
    void FormCreate();
    void qryDatosBeforeInsert();
    void qryDatosBeforeEdit();
    void qryDatosBeforeCancel();
    void qryDatosAfterPost();
    void qryDatosAfterInsert();
    void qryDatosBeforeDelete();

protected:
    // For TfrmHijo3, which lays out its own client area and runs its own FormCreate.
    struct SinCreacion {};
    TfrmHijoM(QWidget *parent, SinCreacion);

    // Grabar, Cancelar / the others (Cerrar, Publicar and No publicar included).
    QList<ui::BarItem *> BotonesEdicion() const;
    QList<ui::BarItem *> BotonesNavegacion() const;
    void PonModoEdicion(bool editando);
    // Every query of the window, a derived window's own included.
    QList<db::Dataset *> Consultas() const;
    // Pulls a key through the same rules as the keyboard: the item is clicked when enabled and shown.
    static bool PulsaSiActivo(ui::BarItem *item);

private:
    void construye();
    void tomaClave();
    QString columnaClave_;
    std::function<QVariant()> nuevaClave_;
};
