#include "settlements/impuestos/controlesAeat.h"

#include <QComboBox>
#include <QDate>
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

QLineEdit *CajaCuenta(QWidget *padre, const char *nombre, int longitud)
{
    auto *caja = new QLineEdit(padre);
    caja->setObjectName(QLatin1String(nombre));
    caja->setMaxLength(longitud);
    caja->setMaximumWidth(longitud > 4 ? 110 : 60);
    QObject::connect(caja, &QLineEdit::textEdited, caja, [caja](const QString &texto) {
        const int cursor = caja->cursorPosition();
        caja->setText(texto.toUpper());
        caja->setCursorPosition(cursor);
    });
    return caja;
}
