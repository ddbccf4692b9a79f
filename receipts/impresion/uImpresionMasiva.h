#pragma once
// TfrmBaseImpresionMasiva: what the two mass printing dialogs share: the format and domiciliation
// lists, the three options, the progress bar and the buttons "&Cerrar" and "&Imprimir".

#include <functional>
#include <vector>

#include "receipts/impresion/impresionMasiva.h"
#include "ui/form.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QProgressBar;
class QPushButton;
class QTabWidget;

class TfrmBaseImpresionMasiva : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmBaseImpresionMasiva(QWidget *parent = nullptr);

    QTabWidget *Paginas;
    QGridLayout *Rejilla;            // the page "Filtrar por": each dialog adds its own rows first
    QComboBox *cbFormato, *cbDomiciliacion;
    QCheckBox *chkSoloFacturas, *chkSinDeuda, *chkSinMail;
    QProgressBar *Progreso;
    QPushButton *bCerrar, *bImprimir;
    // Where a run goes; a PDF file only for tools that print without a user.
    TSalidaMasiva Salida = TSalidaMasiva::VistaPrevia;
    QString FicheroPdf;

    TFiltroImpresion FiltroComun() const;
    // The run over `recibos` with this dialog's format and progress bar; `eligeNota` as in
    // TOpcionesMasiva. The bar ends at maximum 20, position 0, whatever happened.
    bool Imprime(const std::vector<TReciboMasivo> &recibos, std::function<int()> eligeNota);

protected:
    // Adds the shared rows under the dialog's own, from row `fila` of the page.
    void AnadeComunes(int fila);
    bool eventFilter(QObject *watched, QEvent *event) override;
};
