#pragma once
// What a grid over a dataset shows, read as the user sees it.

#include <QAbstractItemModel>
#include <QString>
#include <QTableView>

#include "db/dataset.h"
#include "ui/dbgrid.h"

// The rows the grid shows once every row of its dataset is read.
inline int FilasRejilla(ui::DBGrid *rejilla)
{
    if (rejilla->Dataset() && rejilla->Dataset()->Active())
        rejilla->Dataset()->FetchAll();
    return rejilla->View()->model()->rowCount();
}

// The text of one cell as drawn.
inline QString TextoCelda(ui::DBGrid *rejilla, int fila, int columna)
{
    QAbstractItemModel *modelo = rejilla->View()->model();
    return modelo->data(modelo->index(fila, columna)).toString();
}
