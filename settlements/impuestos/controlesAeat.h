#pragma once
// Controls shared by the tax dialogs.

class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;

// "Primer Trimestre" to "Cuarto Trimestre" ("1T" to "4T" by position), on today's quarter.
QComboBox *ListaTrimestres(QWidget *padre);
// The year, on today's.
QSpinBox *CajaEjercicio(QWidget *padre);
// An account box that turns what is typed into capitals.
QLineEdit *CajaCuenta(QWidget *padre, const char *nombre, int longitud);
