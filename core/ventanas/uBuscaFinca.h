#pragma once
// The building picker: active buildings (or all) with their main owner.

#include "core/ventanas/uBuscar.h"

class TfrmBuscaFinca : public TTfrmBuscar
{
    Q_OBJECT
public:
    explicit TfrmBuscaFinca(QWidget *parent = nullptr);
    void FormShow();
    void edBuscarChange();
    void Localiza();
};

// The statement of the picker: every building, or only the active ones.
QString SqlBuscaFinca(bool todas);

// On Seleccionar: encontrado, `campo` gets the chosen building's value of the column it named and
// FincaActual its CODIGO. Otherwise nothing changes.
void BuscaFinca(QString &campo, bool todas, bool &encontrado);
// The chosen building's code (every one, or only the active ones); 0 when none was chosen.
int PideFinca(bool todas);
