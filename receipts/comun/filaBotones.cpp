/*
 * Sets two buttons apart with a stretch, in a row the caller must add to its layout.
 */
#include "receipts/comun/filaBotones.h"

#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *FilaBotones(QPushButton *accion, QPushButton *cierre)
{
    auto *fila = new QHBoxLayout;
    fila->addWidget(accion);
    fila->addStretch();
    fila->addWidget(cierre);
    return fila;
}
