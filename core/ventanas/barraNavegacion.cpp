#include "core/ventanas/barraNavegacion.h"

#include <functional>

#include <QHBoxLayout>
#include <QToolButton>

#include "core/ventanas/ficha.h"
#include "db/dataset.h"
#include "ui/icons.h"

namespace {

struct TDefinicion
{
    TBarraNavegacion::Boton boton;
    const char *consejo;
    const char *icono;
    void (db::Dataset::*accion)();
};

const TDefinicion kBotones[] = {
    {TBarraNavegacion::Primero, "Primer registro", "go-first", &db::Dataset::First},
    {TBarraNavegacion::Anterior, "Registro anterior", "go-previous", &db::Dataset::Prior},
    {TBarraNavegacion::Siguiente, "Registro siguiente", "go-next", &db::Dataset::Next},
    {TBarraNavegacion::Ultimo, "Último registro", "go-last", &db::Dataset::Last},
    {TBarraNavegacion::Nuevo, "Nuevo registro", "list-add", &db::Dataset::Append},
    {TBarraNavegacion::Borrar, "Eliminar el registro", "list-remove", &db::Dataset::Delete},
    {TBarraNavegacion::Editar, "Modificar el registro", "document-edit", &db::Dataset::Edit},
    {TBarraNavegacion::Grabar, "Grabar los cambios", "dialog-ok-apply", &db::Dataset::Post},
    {TBarraNavegacion::Cancelar, "Cancelar los cambios", "dialog-cancel", &db::Dataset::Cancel},
};

} // namespace

TBarraNavegacion::TBarraNavegacion(db::Dataset &lista, unsigned botones, QWidget *parent)
    : QWidget(parent), lista_(lista)
{
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(1);
    for (size_t i = 0; i < std::size(kBotones); ++i) {
        const TDefinicion &d = kBotones[i];
        if (!(botones & d.boton))
            continue;
        auto *b = new QToolButton(this);
        b->setIcon(ui::ThemeIcon(QString::fromLatin1(d.icono)));
        b->setToolTip(QString::fromUtf8(d.consejo));
        b->setAutoRaise(true);
        fila->addWidget(b);
        pulsadores_[i] = b;
        const auto accion = d.accion;
        ui::Enlaza(b, [this, accion] {
            if (activa_ && lista_.Active())
                (lista_.*accion)();
        });
        ui::Enlaza(b, &QToolButton::clicked, this, [this] { Sigue(); });   // also after a refusal
    }
    fila->addStretch(1);
    connect(&lista_, &db::Dataset::stateChanged, this, &TBarraNavegacion::Sigue);
    connect(&lista_, &db::Dataset::currentChanged, this, &TBarraNavegacion::Sigue);
    connect(&lista_, &db::Dataset::rowsReset, this, &TBarraNavegacion::Sigue);
    Sigue();
}

QToolButton *TBarraNavegacion::Pulsador(Boton boton) const
{
    for (size_t i = 0; i < std::size(kBotones); ++i)
        if (kBotones[i].boton == boton)
            return pulsadores_[i];
    return nullptr;
}

void TBarraNavegacion::PonActiva(bool activa)
{
    activa_ = activa;
    Sigue();
}

void TBarraNavegacion::Sigue()
{
    const bool abierta = activa_ && lista_.Active();
    const bool editando = abierta && lista_.State() != db::DatasetState::Browse;
    const bool filas = abierta && !lista_.IsEmpty();
    const auto pon = [this](Boton boton, bool activo) {
        if (QToolButton *b = Pulsador(boton))
            b->setEnabled(activo);
    };
    // Moving at either end is harmless: the moves follow only the state.
    for (Boton b : {Primero, Anterior, Siguiente, Ultimo})
        pon(b, filas && !editando);
    pon(Nuevo, abierta && !editando);
    pon(Borrar, filas && !editando);
    pon(Editar, filas && !editando);
    pon(Grabar, editando);
    pon(Cancelar, editando);
}
