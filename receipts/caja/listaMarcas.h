#pragma once
// What the dialogs that pick rows by ticking them share: a list whose first column is a check box
// holding the row's code, and the date editors beside it. The marks live in the list only.

#include <vector>

#include <QString>

namespace ui { class DateEdit; }
class QTableWidget;
class QTableWidgetItem;
class QWidget;

// A date editor with its calendar, set to today.
ui::DateEdit *EditorFecha(QWidget *parent, const QString &nombre);
// The first cell of a row: a check box holding `codigo`.
QTableWidgetItem *CeldaMarca(int codigo, bool marcada);
// A cell that shows a text and cannot be edited.
QTableWidgetItem *CeldaTexto(const QString &texto);
void MarcaTodas(QTableWidget *lista, bool marcada);
// The codes of the ticked rows, in list order.
std::vector<int> CodigosMarcados(const QTableWidget *lista);
