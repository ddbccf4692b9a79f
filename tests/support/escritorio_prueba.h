#pragma once
// The desktop's "open" for one scheme while it lives: the addresses the program asks it to open are
// recorded instead of starting a program. Built as unable to open, it stands for a desktop that has
// no program for them.

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include "sys/shellopen.h"

class EscritorioPrueba : public QObject
{
    Q_OBJECT
public:
    explicit EscritorioPrueba(const QString &esquema = QStringLiteral("file"), bool puedeAbrir = true)
        : esquema_(esquema)
    {
        // Local files are opened by the shell's own opener, links by the desktop's handlers.
        if (esquema_ == QLatin1String("file")) {
            anterior_ = sys::LocalOpener();
            sys::LocalOpener() = [this, puedeAbrir](const QString &ruta) {
                if (puedeAbrir)
                    abiertos << QUrl::fromLocalFile(ruta);
                return puedeAbrir;
            };
        } else {
            QDesktopServices::setUrlHandler(esquema_, this, puedeAbrir ? "abre" : "noExiste");
        }
    }
    ~EscritorioPrueba() override
    {
        if (esquema_ == QLatin1String("file"))
            sys::LocalOpener() = anterior_;
        else
            QDesktopServices::unsetUrlHandler(esquema_);
    }

    QList<QUrl> abiertos;
    // The local files opened, in order.
    QStringList Ficheros() const
    {
        QStringList ficheros;
        for (const QUrl &url : abiertos)
            ficheros << url.toLocalFile();
        return ficheros;
    }

public slots:
    void abre(const QUrl &url) { abiertos << url; }

private:
    QString esquema_;
    std::function<bool(const QString &)> anterior_;
};
