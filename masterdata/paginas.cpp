#include "masterdata/paginas.h"

#include <QPushButton>

#include "core/comun/textos.h"
#include "core/comun/umensajes.h"
#include "sys/shellopen.h"

QPushButton *BotonPagina(const QString &texto, QWidget *padre)
{
    auto *b = new QPushButton(texto, padre);
    b->setAutoDefault(false);
    return b;
}

void EscribeCorreo(const QString &direccion)
{
    const QString correo = Recorta(direccion);
    if (!correo.isEmpty() && !sys::ShellOpen(QStringLiteral("mailto:") + correo))
        MostrarMensaje(QStringLiteral("No se ha podido abrir el programa de correo para ") + correo, 2, 4);
}
