#pragma once
// The program's data module over a private copy of the template databases, as tests of windows
// and database work need it: RutaBaseDatos points at the copy, `dm` is created, both databases are
// open and the transaction is active. Everything is undone when it goes.

#include <QString>
#include <QTemporaryDir>

// Copies the build's two template databases into carpeta/DATOS, readable and writable by the owner
// only; throws std::runtime_error when they are missing. Returns carpeta, a database location.
QString CopiaPlantillas(const QString &carpeta);

class EntornoPrueba
{
public:
    EntornoPrueba();             // throws std::runtime_error when the templates are missing
    ~EntornoPrueba();
    EntornoPrueba(const EntornoPrueba &) = delete;
    EntornoPrueba &operator=(const EntornoPrueba &) = delete;

    // The database location of the copy (holds DATOS/).
    QString Ubicacion() const { return carpeta_.path(); }
    // Runs one statement and commits retaining (setting up rows for a test).
    void Ejecuta(const QString &sql);
    // The integer in the first column of the first row of `sql`.
    int Entero(const QString &sql);

private:
    QTemporaryDir carpeta_;
    QString rutaAnterior_;
    int esperaPdfAnterior_ = 0;
};
