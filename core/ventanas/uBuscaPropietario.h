/*
 * Picks an owner: campo goes in naming a column and returns its value.
 */
#pragma once
// The owner picker.

#include "core/ventanas/uBuscar.h"

class TfrmBuscaPropietario : public TTfrmBuscar
{
    Q_OBJECT
public:
    explicit TfrmBuscaPropietario(QWidget *parent = nullptr);
    void FormShow();
};

void BuscaPropietario(QString &campo, bool &encontrado);
