#pragma once
// What the dialogs that pick rows by ticking them share: a list whose first column is a check box
// holding the row's code. The marks live in the list only.

#include <vector>

#include <QString>

class QTableWidget;
class QTableWidgetItem;

// The first cell of a row: a check box holding `codigo`.
QTableWidgetItem *CeldaMarca(int codigo, bool marcada);
// A cell that shows a text and cannot be edited.
QTableWidgetItem *CeldaTexto(const QString &texto);
void MarcaTodas(QTableWidget *lista, bool marcada);
// The codes of the ticked rows, in list order.
std::vector<int> CodigosMarcados(const QTableWidget *lista);
