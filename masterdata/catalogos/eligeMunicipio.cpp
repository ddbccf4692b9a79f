#include "masterdata/catalogos/eligeMunicipio.h"

#include <QToolButton>

#include "db/dataset.h"
#include "masterdata/catalogos/uMunicipio.h"
#include "ui/icons.h"

std::function<TMunicipio()> SeleccionMunicipio = [] {
    TMunicipio elegido;
    SeleccionaMunicipio(elegido.provincia, elegido.municipio, elegido.pais);
    return elegido;
};

QToolButton *BotonMunicipio(QWidget *padre)
{
    auto *boton = new QToolButton(padre);
    boton->setIcon(ui::ThemeIcon(QStringLiteral("edit-find")));
    boton->setToolTip(QStringLiteral("Seleccionar el municipio"));
    boton->setEnabled(static_cast<bool>(SeleccionMunicipio));
    return boton;
}

bool EligeMunicipio(db::Dataset &fila, const QString &columnaMunicipio, const QString &columnaProvincia,
                    const QString &columnaPais)
{
    if (!SeleccionMunicipio || !fila.Active())
        return false;
    const TMunicipio elegido = SeleccionMunicipio();
    if (elegido.provincia.isEmpty())
        return false;
    if (fila.State() == db::DatasetState::Browse)
        fila.IsEmpty() ? fila.Append() : fila.Edit();
    fila.FieldByName(columnaMunicipio) = elegido.municipio;
    if (!columnaProvincia.isEmpty())
        fila.FieldByName(columnaProvincia) = elegido.provincia;
    if (!columnaPais.isEmpty())
        fila.FieldByName(columnaPais) = elegido.pais;
    return true;
}
