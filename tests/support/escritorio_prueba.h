#pragma once
// The desktop's "open" for one scheme while it lives: the addresses the program asks it to open are
// recorded instead of starting a program. Built as unable to open, it stands for a desktop that has
// no program for them.

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class EscritorioPrueba : public QObject
{
    Q_OBJECT
public:
    explicit EscritorioPrueba(const QString &esquema = QStringLiteral("file"), bool puedeAbrir = true)
        : esquema_(esquema)
    {
        QDesktopServices::setUrlHandler(esquema_, this, puedeAbrir ? "abre" : "noExiste");
    }
    ~EscritorioPrueba() override { QDesktopServices::unsetUrlHandler(esquema_); }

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
};
