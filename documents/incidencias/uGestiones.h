#pragma once
// TfrmGestiones: the incidents of a building, one at a time, with their tasks, follow-ups and
// attached documents; Tfrmtareas, the task dialog, and TfrmGestionSegui, the follow-up dialog.

#include "core/ventanas/fichaCodigo.h"
#include "core/ventanas/paginaLista.h"
#include "core/ventanas/uHijoM.h"

class QPushButton;
class QToolButton;
class TDocumentosAdjuntos;
namespace ui { class DBGrid; }

// The window modally on incident `codigo` of building `codfinca`.
void AbreGestion(int codigo, int codfinca);
// The building search, then the window on a new incident of the chosen building. Whether one was chosen.
bool NuevaGestion();
// The incident's print, without showing the window.
void ImprimeGestion(int codigo, int codfinca);
// The task dialog on a new task of the incident, or on task `codigo`; true when it was saved.
bool NuevaTarea(int codgestion, int codfinca);
bool EditaTarea(int codigo);

class TfrmGestiones : public TfrmHijoM
{
    Q_OBJECT
public:
    // On incident `codigo` of building `codfinca`; a `codigo` below 0 lists no saved incident.
    TfrmGestiones(int codigo, int codfinca, QWidget *parent = nullptr);

    TPaginaLista *Listado;
    QToolButton *btnOrigen;
    db::Dataset *qryTareas, *qrySeguimiento, *tbFinca, *qryTipoNotificacion, *tbEmpresa;
    ui::DBGrid *grTareas, *grSeguimiento;
    QPushButton *bNuevaTarea, *bEditaTarea, *bEliminaTarea;
    QPushButton *bNuevoSeguimiento, *bEditaSeguimiento, *bEliminaSeguimiento;
    TDocumentosAdjuntos *Documentos;

    int Finca() const { return finca_; }
    int Codigo() const;

    void bInsertClick();
    bool bPostClick();
    void bCancelClick();
    void bBuscarClick();
    // Previews alq_gestion; to `pdf` when given (no dialog). Whether it was printed.
    bool bimprimirClick(const QString &pdf = {});
    // Takes a tenant of the building as the incident's origin.
    void btnOrigenClick();
    void bNuevaTareaClick();
    void bEditaTareaClick();
    void bEliminaTareaClick();
    void bNuevoSeguimientoClick();
    void bEditaSeguimientoClick();
    void bEliminaSeguimientoClick();

private:
    // The checks of Grabar in their order, then the documents folder made; false stops.
    bool valida();
    // A task may be opened: a saved incident, not being edited, that passes the checks.
    bool puedeAbrirTarea();
    // Before a follow-up: an incident being typed is saved first.
    bool guardaParaSeguimiento();
    void ponFinca(int codfinca);
    void sigueGestion();
    bool editaSeguimiento(bool nuevo);
    int codigoVista_;
    int finca_;
    // The number COD_GESTION handed the incident being added: taken once, it is the incident's own
    // until saved (taking it again would hand out another).
    QVariant numeroNuevo_;
};

class Tfrmtareas : public TFichaCodigo
{
    Q_OBJECT
public:
    Tfrmtareas(db::Dataset *tarea, TFormManten tipo, QWidget *parent = nullptr);

    QToolButton *btnProveedor;
    void btnProveedorClick();

private:
    bool valida();
};

class TfrmGestionSegui : public TFichaCodigo
{
    Q_OBJECT
public:
    TfrmGestionSegui(db::Dataset *seguimientos, TFormManten tipo, QWidget *parent = nullptr);

private:
    bool valida();
};
