#pragma once
// TMain: the main window. Its ribbon is the program's only command surface; its show handler ends
// the start-up and its close handler shuts the databases down.

#include <QMainWindow>
#include <vector>

#include "core/arranque/principal.h"

class QAction;
class QIcon;
class QComboBox;
class QLabel;
class QMdiArea;
class QStackedWidget;
class QToolButton;
class Tfrmfondo;
namespace ui { class Ribbon; }

class TMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMain(QWidget *parent = nullptr);
    ~TMain() override;

    ui::Ribbon *Cinta;
    QStackedWidget *pilaCentral;               // the work area, or the backstage view over it
    QMdiArea *mdiArea;
    QComboBox *edIdioma;
    QToolButton *bCalculadora;
    QToolButton *bWeb;
    QLabel *panelProducto;
    QLabel *panelSoporte;
    Tfrmfondo *frmFondo = nullptr;
    // The show handler's start did not let the user in (no database, the location corrected for the
    // next start, a later step failed): the program then ends with exit status 1.
    bool ArranqueFallido = false;

    // The ribbon's action of a command caption (the first one shown with that caption).
    QAction *Comando(const QString &titulo) const;
    QAction *ComandoBackstage(const QString &titulo) const;
    // Re-reads which commands have a registered action.
    void ActualizaComandos();

    void FormCreate();
    // Runs once, queued after the first show.
    void FormShow();
    void FormClose();
    void AbreFondo();
    void edIdiomaChange(int indice);
    void CambiaUsuario();
    void EjecutaComando(const TComandoCinta &comando);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void construyeCinta();
    void construyeBackstage();
    void construyeBarraEstado();
    // The main window's own actions; empty when it has none of that name or it cannot run here.
    TAccionCinta accionPropia(const QString &nombre);
    void muestraBackstage(bool mostrar);

    std::vector<std::pair<TComandoCinta, QAction *>> comandos_;
    std::vector<std::pair<QString, QAction *>> backstage_;   // item caption -> action
    std::vector<std::pair<QString, QAction *>> backstageRequiere_;
    bool mostrado_ = false;
    bool cerrado_ = false;
};

extern TMain *Main;

// The program's icon, which every window of the program shows (the application's window icon).
QIcon IconoPrograma();
