#include "masterdata/paginas.h"

#include <QHBoxLayout>
#include <QPushButton>

QPushButton *BotonPagina(const QString &texto, QWidget *padre)
{
    auto *b = new QPushButton(texto, padre);
    b->setAutoDefault(false);
    return b;
}

QWidget *PaginaFacturas(QWidget *padre)
{
    auto *facturas = new QWidget(padre);
    auto *botones = new QHBoxLayout(facturas);
    for (const char *texto : {"Nuevo", "Eliminar", "Cobrar", "Imprimir", "Información"}) {
        QPushButton *b = BotonPagina(QString::fromUtf8(texto), facturas);
        b->setEnabled(false);
        botones->addWidget(b);
    }
    botones->addStretch();
    return facturas;
}
