#pragma once
// The pieces of a browser's search panel: boxes that type in capitals, lists read again each time
// they drop down, and a box filled from a search dialog by the button beside it.

#include <functional>
#include <optional>

#include <QComboBox>
#include <QString>

class QGridLayout;
class QLineEdit;
class QWidget;

// A box that turns what is typed into capitals, `caracteres` at the most.
QLineEdit *CajaMayusculas(QWidget *padre, int caracteres);

// A list whose items are read again each time it drops down (catalog rows added meanwhile appear).
class TListaAlDesplegar : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> AlDesplegar;
    void showPopup() override;
};

// Puts `rotulo`, `caja` and a search button in row `fila` of `rejilla` from column `columna`; the
// button runs `elige`, which gives the text for the box or nothing when the search was left.
void FilaConBusqueda(QGridLayout *rejilla, int fila, int columna, const QString &rotulo, QLineEdit *caja,
                     std::function<std::optional<QString>()> elige);

// The building search over the active buildings for NOMBRE_FINCA: the chosen name, trimmed.
std::optional<QString> EligeNombreFinca();
