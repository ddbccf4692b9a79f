#pragma once
// TfrmDevoluciones: "Fichero de Devoluciones", the debits of a bank return file with the receipt
// each names, and the step that marks those receipts returned.

#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;

// Shows the return file's debits modally; the window is freed when it closes.
void AbreFicheroDevoluciones(const QString &fichero);

class TfrmDevoluciones : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDevoluciones(QWidget *parent = nullptr);

    QListWidget *libro;
    QPushButton *btnAplicar, *btnCerrar;
    QString fichero;

    // Reads the file into the list; false (the user told) when it is not a return file.
    bool Lee(const QString &nombre);
    void btnAplicarClick();
};
