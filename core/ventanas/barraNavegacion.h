#pragma once
// TBarraNavegacion: the row of buttons over a detail grid that moves through its rows and edits
// them (first, previous, next, last, new, delete, edit, save, cancel), each button on only while
// the list's state allows it. A window names the buttons it shows.

#include <QWidget>

class QToolButton;
namespace db { class Dataset; }

class TBarraNavegacion : public QWidget
{
    Q_OBJECT
public:
    enum Boton : unsigned {
        Primero = 1, Anterior = 2, Siguiente = 4, Ultimo = 8,
        Nuevo = 16, Borrar = 32, Editar = 64, Grabar = 128, Cancelar = 256,
        Movimiento = Primero | Anterior | Siguiente | Ultimo,
    };

    TBarraNavegacion(db::Dataset &lista, unsigned botones, QWidget *parent = nullptr);

    // The button (nullptr for one not shown).
    QToolButton *Pulsador(Boton boton) const;
    // What the buttons do is also refused while `activa` says no (the master row being edited).
    void PonActiva(bool activa);
    // The buttons enabled as the list's state and position allow.
    void Sigue();

private:
    db::Dataset &lista_;
    QToolButton *pulsadores_[9] = {};
    bool activa_ = true;
};
