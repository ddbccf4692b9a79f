#pragma once
// TfrmListadoNotas: the picker of receipt notes, where notes are also added, changed and deleted.

#include "ui/form.h"

class QLineEdit;
class QPushButton;
namespace db { class Dataset; }
namespace ui { class DBGrid; }

// Shows the picker modally. Accepted: the code of the note the list stands on (0 when it is
// empty); otherwise codigo 0 and aceptado false.
void SeleccionaNota(int &codigo, bool &aceptado);

class TfrmListadoNotas : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmListadoNotas(QWidget *parent = nullptr);

    QLineEdit *edCodigo, *edTitulo;
    ui::DBGrid *grNotas;
    db::Dataset *qryNotas;
    QPushButton *bAceptar, *bCancelar, *bAlta, *bModificar, *bBorrar;
    bool Aceptado = false;

    // The code of the current note; 0 when the list is empty.
    int CodigoActual() const;
    void edCodigoChange(const QString &texto);
    void edTituloChange(const QString &texto);
    void bAceptarClick();
    void bAltaClick();
    void bModificarClick();
    void bBorrarClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filtra(int filtro, const QString &texto);
};
