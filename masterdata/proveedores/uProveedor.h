#pragma once
// TfrmProveedor: the suppliers, with the services each offers and their notes.

#include "core/ventanas/uHijoM.h"

class QPushButton;
class QTabWidget;
class QToolButton;
class TPaginaLista;
namespace ui { class DBGrid; }

// Opens the suppliers window modally, on the first supplier.
void AbreProveedores();
// The same, on the supplier `codigo` (the first when there is none with it).
void AbreFichaProveedor(int codigo);

class TfrmProveedor : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit TfrmProveedor(QWidget *parent = nullptr);

    QTabWidget *PageControl2;    // the services and the notes, inside the general data
    db::Dataset *qryServicios;
    ui::DBGrid *grServicios;
    QPushButton *bNuevoServicio, *bEliminaServicio, *bValidaCif;
    QToolButton *btnMunicipio, *btnMail;
    TPaginaLista *Listado;

    void bInsertClick();
    bool bPostClick();
    void bDeleteClick();
    void bNuevoServicioClick();
    void bEliminaServicioClick();
    void bValidaCifClick();
    void btnMunicipioClick();
    void btnMailClick();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool valida();
    QString campo(const char *columna) const;
    // Leaving the trade name with no fiscal name: the fiscal name takes it.
    void completaNombreFiscal();
    // Leaving the CIF or the e-mail box while editing: the CIF normalised, with its control character.
    void edCifExit();
};
