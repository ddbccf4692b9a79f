#include "core/arranque/ventanasHijas.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

std::function<QList<QWidget *>()> VentanasHijas;
QMdiArea *AreaVentanasHijas = nullptr;

QWidget *FormularioHijo(const QString &nombre)
{
    if (!VentanasHijas)
        return nullptr;
    for (QWidget *ventana : VentanasHijas()) {
        if (ventana && ventana->objectName() == nombre)
            return ventana;
    }
    return nullptr;
}

bool FormularioAbierto(const QString &nombre) { return FormularioHijo(nombre) != nullptr; }

QWidget *TraeVentanaHija(const QString &nombre)
{
    QWidget *ventana = FormularioHijo(nombre);
    if (!ventana)
        return nullptr;
    if (auto *marco = qobject_cast<QMdiSubWindow *>(ventana->parentWidget())) {
        if (marco->isMinimized())
            marco->showMaximized();
        if (QMdiArea *area = marco->mdiArea())
            area->setActiveSubWindow(marco);
        marco->raise();
    } else {
        ventana->raise();
        ventana->activateWindow();
    }
    return ventana;
}

void MuestraVentanaHija(QWidget *ventana)
{
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    if (!AreaVentanasHijas) {
        ventana->show();
        return;
    }
    QMdiSubWindow *marco = AreaVentanasHijas->addSubWindow(ventana);
    marco->setAttribute(Qt::WA_DeleteOnClose);
    // The window frees itself when it closes, and its frame goes with it. Later, not at once: the
    // frame may be the one being freed, which frees the window inside it (by then no longer a
    // QMdiSubWindow: only its QObject part is used).
    QObject::connect(ventana, &QObject::destroyed, marco, [marco = QPointer<QObject>(marco)] {
        if (marco)
            marco->deleteLater();
    });
    marco->showMaximized();
}

void LiberaVentanasHijas()
{
    if (!AreaVentanasHijas)
        return;
    for (QMdiSubWindow *hija : AreaVentanasHijas->subWindowList())
        delete hija;
}
