#include "core/arranque/uFondo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

// The resource lives in a static library: nothing refers to it, so it must be registered by hand.
static void RegistraRecursosFondo()
{
    static bool registrados = false;
    if (!registrados) {
        Q_INIT_RESOURCE(fondo);
        registrados = true;
    }
}

QPixmap ImagenFondo()
{
    RegistraRecursosFondo();
    return QPixmap(QStringLiteral(":/quorvante/fondo.svg"));
}

Tfrmfondo::Tfrmfondo(QWidget *parent) : QWidget(parent), imagen_(ImagenFondo())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Tfrmfondo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (imagen_.isNull())
        p.fillRect(rect(), palette().window());
    else
        p.drawPixmap(rect(), imagen_);
}

void Tfrmfondo::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Brought to the front, it lets the windows it covered finish their work before it paints.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QCoreApplication::processEvents();
}
