/*
 * Picks a supplier: campo goes in naming a column and returns its value.
 */
#pragma once
// The supplier picker.

#include "core/ventanas/uBuscar.h"

class TfrmBuscaProveedor : public TTfrmBuscar
{
    Q_OBJECT
public:
    explicit TfrmBuscaProveedor(QWidget *parent = nullptr);
    void FormShow();
};

void BuscaProveedor(QString &campo, bool &encontrado);
