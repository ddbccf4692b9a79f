#include "core/ventanas/cajaMayusculas.h"

#include <QLineEdit>

QLineEdit *CajaMayusculas(QWidget *padre, int caracteres)
{
    auto *caja = new QLineEdit(padre);
    caja->setMaxLength(caracteres);
    QObject::connect(caja, &QLineEdit::textEdited, caja, [caja](const QString &texto) {
        const int cursor = caja->cursorPosition();
        caja->setText(texto.toUpper());
        caja->setCursorPosition(cursor);
    });
    return caja;
}
