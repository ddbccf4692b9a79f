#pragma once
// TfrmFechaBaja: asks the date a tenant leaves on.

#include <QDate>

#include "core/ventanas/uHijo2A.h"

namespace ui { class DateEdit; }

// Shows the dialog modally: `aceptado` when "&Aceptar" closed it, and then `fecha` the date chosen.
void PideFechaBaja(QDate &fecha, bool &aceptado);

class TfrmFechaBaja : public TfrmHijo2A
{
    Q_OBJECT
public:
    explicit TfrmFechaBaja(QWidget *parent = nullptr);

    ui::DateEdit *edFechaBaja;
};
