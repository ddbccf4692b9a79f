#pragma once
// The municipality picker as the register windows use it: a button beside a town's box that fills the
// town and its province from the municipalities window.

#include <functional>

#include <QString>

#include "masterdata/catalogos/municipios.h"

class QToolButton;
class QWidget;
namespace db { class Dataset; }

// The picker the buttons open: the municipalities window (SeleccionaMunicipio). A test may put a
// stand-in; while none is set the buttons are disabled.
extern std::function<TMunicipio()> SeleccionMunicipio;

// A picker button; disabled when no picker is set.
QToolButton *BotonMunicipio(QWidget *padre);
// Opens the picker. When it returns a province, the row goes into edit (a new one when there is none)
// and `columnaMunicipio` and, when given, `columnaProvincia` and `columnaPais` take the chosen
// municipality, province and country. False when nothing was chosen.
bool EligeMunicipio(db::Dataset &fila, const QString &columnaMunicipio, const QString &columnaProvincia = {},
                    const QString &columnaPais = {});
