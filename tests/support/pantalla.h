#pragma once
// The smallest screen the program is used on, and whether a window fits it whole.

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QSize>
#include <QString>
#include <QWidget>

// 1366 x 768 less what the window manager adds around a window: its borders and title bar.
inline constexpr QSize kPantallaMinima{1366 - 2 * 6, 768 - 40};

// Empty when the window, at the least size its layout allows and at the size it opens with, fits
// the screen; else what overflows.
inline QString DesbordaPantalla(QWidget &ventana)
{
    const QSize minimo = ventana.minimumSizeHint().expandedTo(ventana.minimumSize());
    const QSize abre = ventana.size();
    QString fallo;
    if (minimo.width() > kPantallaMinima.width() || minimo.height() > kPantallaMinima.height())
        fallo += QStringLiteral("at least %1 x %2; ").arg(minimo.width()).arg(minimo.height());
    if (abre.width() > kPantallaMinima.width() || abre.height() > kPantallaMinima.height())
        fallo += QStringLiteral("opens at %1 x %2").arg(abre.width()).arg(abre.height());
    return fallo;
}

// A window of the program as it opens, made by `crea`.
struct VentanaAProbar
{
    const char *ventana;
    std::function<QWidget *()> crea;
};

// Each window made, shown and checked against the screen, named in what fails.
inline void CompruebaQueCabenEnPantalla(const std::vector<VentanaAProbar> &casos)
{
    for (const VentanaAProbar &c : casos) {
        std::unique_ptr<QWidget> w(c.crea());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        EXPECT_EQ(DesbordaPantalla(*w).toStdString(), "") << c.ventana;
        w->hide();
    }
}
