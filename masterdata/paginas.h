#pragma once
// Pieces the register windows' pages share.

#include <QString>

class QPushButton;
class QWidget;

// A push button of a page: Enter in the page's boxes never presses it.
QPushButton *BotonPagina(const QString &texto, QWidget *padre);
// Opens the desktop's mail program on a message to `direccion` (blanks around it dropped; nothing
// when it is empty); says so when the desktop has none.
void EscribeCorreo(const QString &direccion);
