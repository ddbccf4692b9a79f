#pragma once
// A desktop secret service of the test's own: a private D-Bus session bus and a gnome-keyring
// daemon with an unlocked keyring, in a temporary folder, so that no test reads or writes the
// keyring of the user who runs it. Started on the first call, for the whole test process (the
// secret-service client keeps its bus connection for the process's life), and stopped at exit.

#include <QString>

class SecretosPrueba
{
public:
    static SecretosPrueba &Servicio();
    bool Activo() const { return fallo_.isEmpty(); }
    // Why it could not start.
    const QString &Fallo() const { return fallo_; }
    ~SecretosPrueba();

private:
    SecretosPrueba();
    QString fallo_;
    QString carpeta_;
    int bus_ = -1;
    int llavero_ = -1;
};
