#pragma once
// The configuration window: the options of the one CONFIGURACION row.

#include <QDialog>
#include <QMap>

#include "db/dataset.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// Opens the configuration window modally and frees it afterwards.
void AbreConfiguracion();

class TfrmConfigura : public QDialog
{
    Q_OBJECT
public:
    // Reads the row; a database failure is shown and leaves the boxes empty.
    explicit TfrmConfigura(QWidget *parent = nullptr);

    db::Dataset *qryConfiguracion;
    QTabWidget *PageControl1;
    QMap<QString, QCheckBox *> cbOpciones;     // by column
    QLineEdit *edPrefijo;                      // FACTURA_PREFIJO
    QPushButton *bGrabar;
    QPushButton *bCancelar;

    void bGrabarClick();
    void bCancelarClick();

private:
    void leeFila();
};
