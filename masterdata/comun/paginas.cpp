#include "masterdata/comun/paginas.h"

#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>

#include "core/base/moduloDatos.h"
#include "core/base/textos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/uBuscar.h"
#include "sys/shellopen.h"
#include "ui/icons.h"

QPushButton *BotonPagina(const QString &texto, QWidget *padre)
{
    auto *b = new QPushButton(texto, padre);
    b->setAutoDefault(false);
    return b;
}

void AnadeAlPie(QWidget *pagina, QWidget *control)
{
    auto *rejilla = qobject_cast<QGridLayout *>(pagina->layout());
    if (!rejilla)
        return;
    // The last row is the empty stretch that keeps the rows at the top: the control takes its place.
    const int fila = rejilla->rowCount() - 1;
    rejilla->setRowStretch(fila, 1);
    rejilla->addWidget(control, fila, 0, 1, -1);
}

namespace {

bool CorreoDelPrograma() { return dm->LeeConfiguracion(QStringLiteral("MAIL_PROGRAMA")) == u"S"; }

} // namespace

void SigueCorreo(QAbstractButton *boton)
{
    const QString consejo = boton->toolTip();
    // The configuration as it stood when the window was made.
    const bool delPrograma = CorreoDelPrograma();
    SigueServicios(boton, [boton, consejo, delPrograma] {
        const bool disponible = !delPrograma || ServicioRegistrado(ServicioCorreoADestinatario);
        boton->setEnabled(disponible);
        boton->setToolTip(disponible ? consejo : QStringLiteral("El envío de correo desde el programa no está disponible"));
    });
}

QToolButton *BotonCorreo(QWidget *padre)
{
    auto *b = new QToolButton(padre);
    b->setIcon(ui::ThemeIcon(QStringLiteral("mail-message-new")));
    b->setToolTip(QStringLiteral("Enviar un correo"));
    SigueCorreo(b);
    return b;
}

void EscribeCorreo(const QString &direccion)
{
    const QString correo = Recorta(direccion);
    if (correo.isEmpty())
        return;
    if (CorreoDelPrograma()) {
        if (const auto redacta = Servicio(ServicioCorreoADestinatario))
            redacta(correo);
        return;
    }
    if (!sys::ShellOpen(QStringLiteral("mailto:") + correo))
        MostrarMensaje(QStringLiteral("No se ha podido abrir el programa de correo para ") + correo, kInformacion, kBotonOk);
}
