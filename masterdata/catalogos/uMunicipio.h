#pragma once
// TfrmMunicipio: the municipalities, searched by the start of their name, added and changed in
// their own dialog; the window doubles as the municipality picker of the registers.

#include <QLineEdit>
#include <QPushButton>

#include "masterdata/catalogos/municipios.h"
#include "ui/form.h"

namespace db { class Dataset; }
namespace ui { class DBGrid; }

// Shows the municipalities; however the window is closed, the three texts take the current row's
// (municipios.h: MunicipioActual). Left as they were when the list cannot be opened.
void SeleccionaMunicipio(QString &provincia, QString &municipio, QString &pais);
// The same, to keep the municipalities, handing nothing back.
void AbreMunicipios();

class TfrmMunicipio : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmMunicipio(QWidget *parent = nullptr);

    db::Dataset *qryDatos;
    ui::DBGrid *cxGrid1;
    QLineEdit *edBuscar;
    QPushButton *btnAlta;
    QPushButton *btnModifica;
    QPushButton *bAceptar;

    // Opens the list. False, the failure told, when the database refuses.
    bool Abre();
    TMunicipio Seleccion() const;

    void AltaMunicipio();
    void ModificaMunicipio();
    void edBuscarChange(const QString &texto);

private:
    // The dialog over the current row, the list written and committed, and, when a row was saved,
    // the list read again on it.
    void editaMunicipio(bool alta);
};
