#pragma once
// TfrmFiltro: "Opciones de Filtrado", the filter of the invoice-control lists: batch, tenant, issue
// dates and the collected and domiciled choices.

#include <QDate>
#include <QWidget>

#include "receipts/caja/caja.h"
#include "ui/form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// Shows the dialog modally and returns the condition built from it however it was closed (empty
// when nothing was chosen).
TConsultaCaja PideFiltroRecibos();

// A date picked from the calendar or erased: every key typed in it erases it.
class TFechaFiltro : public QWidget
{
    Q_OBJECT
public:
    explicit TFechaFiltro(QWidget *parent = nullptr);
    QDate Fecha() const { return fecha_; }
    void PonFecha(const QDate &fecha);
    QLineEdit *Texto() const { return texto_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void eligeEnCalendario();
    QLineEdit *texto_;
    QToolButton *calendario_;
    QDate fecha_;
};

class TfrmFiltro : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmFiltro(QWidget *parent = nullptr);

    QLineEdit *edRemesa, *edInquilino;
    QToolButton *btnRemesa, *btnInquilino;
    TFechaFiltro *edDesde, *edHasta;
    QCheckBox *chkCobrados, *chkPendientes, *chkDomiciliados, *chkNoDomiciliados;
    QPushButton *btnAceptar;

    TFiltroRecibos Filtro() const;
    // The filter's condition, from what the dialog holds now.
    TConsultaCaja construyeVolunta() const { return ConstruyeVolunta(Filtro()); }
    void btnRemesaClick();
    void btnInquilinoClick();
    // Refuses a from date after the to date; otherwise closes.
    void btnAceptarClick();
};
