#pragma once
// A one-line edit of at most `caracteres` characters that turns what is typed into capitals, the
// cursor staying where it was: the name and range boxes of filter and listing dialogs.

class QLineEdit;
class QWidget;

QLineEdit *CajaMayusculas(QWidget *padre, int caracteres);
