#pragma once
// TfrmContactos: the contacts file, a form page and a list page, with a mail to the contact and
// its printed list.

#include <optional>

#include "core/comun/rechazo.h"
#include "core/ventanas/paginaLista.h"
#include "core/ventanas/uHijoM.h"

class QToolButton;

// Opens the contacts window modally.
void AbreContactos();

// Grabar's check: a name.
std::optional<TRechazo> CompruebaContacto(const QString &nombre);

class TfrmContactos : public TfrmHijoM
{
    Q_OBJECT
public:
    explicit TfrmContactos(QWidget *parent = nullptr);

    TPaginaLista *Listado;
    QToolButton *btnMunicipio, *btnMail;

    void bInsertClick();
    // Previews alq_contactos; to `pdf` when given (no dialog). Whether it printed.
    bool bimprimirClick(const QString &pdf = {});
    void btnMunicipioClick();
    void btnMailClick();

private:
    bool valida();
};
