#pragma once
// TfrmCatalogo: the window of a grid catalog, made from its descriptor (masterdata/catalogos/catalogos.h) on
// TfrmHijo3: the grid's columns and cell editors, the key and fixed values of a new row, the check
// before a row is saved (by Grabar or by leaving the row) and the guard before a delete. The save,
// delete and close flow is the base's.

#include <functional>

#include "core/ventanas/rejilla.h"
#include "core/ventanas/uHijo3.h"
#include "masterdata/catalogos/catalogos.h"

class TfrmCatalogo : public TfrmHijo3
{
    Q_OBJECT
public:
    explicit TfrmCatalogo(const TCatalogoRejilla &catalogo, QWidget *parent = nullptr);

    const TCatalogoRejilla &Catalogo;
    TEditoresRejilla *Celdas;
    // Opens what the window lists; replaced by a window whose list waits for a choice. False, the
    // failure told, when the database refuses.
    std::function<void()> AbreConsultas;
    bool Abre();

    void bInsertClick();
    bool bPostClick();
    void bDeleteClick();
    void qryDatosNewRecord();
    // The current row, as the check and the guard read it.
    TFilaCatalogo FilaActual() const;

private:
    // Before Grabar's question: the cell being typed handed to the row, the focus on the first
    // column, then the check.
    bool valida();
    // The check itself: a refusal is told and, when `enfoca`, its cell opened.
    bool compruebaFila(bool enfoca);
};
