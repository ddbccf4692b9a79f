#pragma once
// The two catalogs of the incidents, one design over different tables: the incident types
// (TfrmTipoGestion over GESTIONES_TIPO) and the ways a task is notified (TfrmTiposNotificacion over
// GESTIONES_NOTIFICACION), each a form page and a list page.

#include "core/ventanas/paginaLista.h"
#include "core/ventanas/uHijoM.h"

// What tells one catalog from the other.
struct TCatalogoGestiones
{
    const char *nombre;           // the window's component name
    const char *titulo;
    const char *pagina;
    const char *paginaLista;
    const char *tabla;
    const char *procedimientoClave;
    const char *faltaDescripcion;
};
extern const TCatalogoGestiones CatalogoTiposGestion;
extern const TCatalogoGestiones CatalogoTiposNotificacion;

// Each opens its window modally.
void AbreTiposGestion();
void AbreTiposNotificacion();

class TfrmCatalogoGestiones : public TfrmHijoM
{
    Q_OBJECT
public:
    TfrmCatalogoGestiones(const TCatalogoGestiones &catalogo, QWidget *parent = nullptr);

    TPaginaLista *Listado;

    void bInsertClick();

private:
    bool valida();
    const TCatalogoGestiones &catalogo_;
};

class TfrmTipoGestion : public TfrmCatalogoGestiones
{
    Q_OBJECT
public:
    explicit TfrmTipoGestion(QWidget *parent = nullptr) : TfrmCatalogoGestiones(CatalogoTiposGestion, parent) {}
};

class TfrmTiposNotificacion : public TfrmCatalogoGestiones
{
    Q_OBJECT
public:
    explicit TfrmTiposNotificacion(QWidget *parent = nullptr) : TfrmCatalogoGestiones(CatalogoTiposNotificacion, parent) {}
};
