/*
 * Makes and reads check-box lists in which column 0 carries both the tick and, under Qt::UserRole,
 * the row's code. CodigosMarcados relies on CeldaMarca having filled that cell.
 */
#include "core/ventanas/listaMarcas.h"

#include <QTableWidget>

QTableWidgetItem *CeldaMarca(int codigo, bool marcada)
{
    auto *marca = new QTableWidgetItem;
    marca->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    marca->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
    marca->setData(Qt::UserRole, codigo);
    return marca;
}

QTableWidgetItem *CeldaTexto(const QString &texto)
{
    auto *celda = new QTableWidgetItem(texto);
    celda->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return celda;
}

// Each row must have an item in column 0, since it is used without a null test; the same holds for
// CodigosMarcados.
void MarcaTodas(QTableWidget *lista, bool marcada)
{
    for (int fila = 0; fila < lista->rowCount(); ++fila)
        lista->item(fila, 0)->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
}

std::vector<int> CodigosMarcados(const QTableWidget *lista)
{
    std::vector<int> codigos;
    // With codes 4, 7 and 9 and the second row unticked, the result is 4, 9.
    for (int fila = 0; fila < lista->rowCount(); ++fila)
        if (const QTableWidgetItem *marca = lista->item(fila, 0); marca->checkState() == Qt::Checked)
            codigos.push_back(marca->data(Qt::UserRole).toInt());
    return codigos;
}
