#include "settlements/impuestos/controlesAeat.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

QComboBox *ListaTrimestres(QWidget *padre)
{
    auto *lista = new QComboBox(padre);
    lista->setObjectName(QStringLiteral("cbTrimestre"));
    for (const char *t : {"Primer Trimestre", "Segundo Trimestre", "Tercer Trimestre", "Cuarto Trimestre"})
        lista->addItem(QLatin1String(t));
    lista->setCurrentIndex((QDate::currentDate().month() - 1) / 3);
    return lista;
}

QSpinBox *CajaEjercicio(QWidget *padre)
{
    auto *caja = new QSpinBox(padre);
    caja->setObjectName(QStringLiteral("edEjercicio"));
    caja->setRange(1900, 2999);
    caja->setValue(QDate::currentDate().year());
    return caja;
}

TCajasCuenta CajasCuenta(QWidget *panel)
{
    auto *fila = new QHBoxLayout(panel);
    const auto caja = [&](const char *nombre) {
        auto *c = new QLineEdit(panel);
        c->setObjectName(QLatin1String(nombre));
        c->setMaxLength(4);
        c->setMaximumWidth(90);
        QObject::connect(c, &QLineEdit::textEdited, c, [c](const QString &texto) {
            const int cursor = c->cursorPosition();
            c->setText(texto.toUpper());
            c->setCursorPosition(cursor);
        });
        fila->addWidget(c);
        return c;
    };
    TCajasCuenta cajas;
    cajas.iban = caja("edIban");
    cajas.banco = caja("edBanco");
    cajas.sucursal = caja("edSucursal");
    cajas.cuenta1 = caja("edCuenta1");
    cajas.cuenta2 = caja("edCuenta2");
    cajas.cuenta3 = caja("edCuenta3");
    return cajas;
}
