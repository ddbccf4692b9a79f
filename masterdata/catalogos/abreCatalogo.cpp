#include "masterdata/catalogos/abreCatalogo.h"

#include <memory>

#include "masterdata/catalogos/uAdministraciones.h"
#include "masterdata/catalogos/uCatalogo.h"

void AbreCatalogo(const TCatalogoRejilla &catalogo)
{
    const std::unique_ptr<TfrmCatalogo> frm(catalogo.accion == u"AbreAdministraciones" ? new TfrmAdministraciones
                                                                                         : new TfrmCatalogo(catalogo));
    if (frm->Abre())
        frm->exec();
}
