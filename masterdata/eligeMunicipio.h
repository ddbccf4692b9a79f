#pragma once
// The municipality picker as the register windows use it: a button beside a town's box that fills the
// town and its province from the municipalities window.

#include <functional>

#include <QString>

class QToolButton;
class QWidget;
namespace db { class Dataset; }

// What the picker hands back: the row current when it closed (empty texts when the list was empty).
struct TMunicipioElegido
{
    QString provincia;
    QString municipio;
    QString pais;
};
// The picker the buttons open. The municipalities window sets it when it is registered; while none is
// set the buttons are disabled.
extern std::function<TMunicipioElegido()> SeleccionMunicipio;

// A picker button; disabled when no picker is set.
QToolButton *BotonMunicipio(QWidget *padre);
// Opens the picker. When it returns a province, the row goes into edit (a new one when there is none)
// and `columnaMunicipio` and, when given, `columnaProvincia` take the chosen municipality and province.
// False when nothing was chosen.
bool EligeMunicipio(db::Dataset &fila, const QString &columnaMunicipio, const QString &columnaProvincia = {});
