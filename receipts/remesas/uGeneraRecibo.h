#pragma once
// TfrmGeneraRecibo: a one-off receipt of one unit, with up to eight free concept lines.

#include <array>

#include <QDialog>

#include "receipts/remesas/generaRecibo.h"

class QCheckBox;
class QComboBox;
namespace ui { class DateEdit; }
class QLabel;
class QLineEdit;
class QPushButton;

// Shows the dialog for the unit; `nombre` is the tenant the question names and `codserie` the unit's
// invoice series. True when a receipt was written (and committed).
bool GeneraReciboIndividual(int codinmueble, const QString &nombre, int codserie);

class TfrmGeneraRecibo : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmGeneraRecibo(QWidget *parent = nullptr);

    int CodInmueble = 0;
    QString NomInquilino;
    int cCodSerie = 0;

    ui::DateEdit *edFecha;
    QLineEdit *edTexto;
    std::array<QComboBox *, LineasReciboIndividual> cbConcepto;
    std::array<QLineEdit *, LineasReciboIndividual> edBase;
    std::array<QComboBox *, LineasReciboIndividual> cbIva;
    std::array<QComboBox *, LineasReciboIndividual> cbIrpf;
    std::array<QCheckBox *, LineasReciboIndividual> chLiquidable;
    QLineEdit *edTotalBase;
    QPushButton *bAceptar;
    QPushButton *bCancelar;

    // The receipt written, once it is.
    ReciboGrabado Grabado;

    DatosReciboIndividual LeeDatos() const;
    void bAceptarClick();
    void ConceptoCambiado(int linea);
    void RecalculaTotal();

private:
    void enfoca(const QString &campo);
    bool grabando_ = false;      // from the question's Sí until the dialog closes or the save fails
};
