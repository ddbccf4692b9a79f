#pragma once
// Tfrmhonorarios: "Gestión de facturas de honorarios", the fee invoices of a year with their
// number and date edited in the grid until a VeriFactu state is recorded, their prints and their
// VeriFactu registration.

#include <functional>

#include "core/ventanas/uMantenimientoSQLNuevo.h"

class QPrinter;
class QSpinBox;
class TEditoresRejilla;

// Opens the user's window (or brings it forward) on the current year.
void AbreHonorarios();

class Tfrmhonorarios : public TwndMANTENIMIENTOSQL_NUEVO
{
    Q_OBJECT
public:
    explicit Tfrmhonorarios(QWidget *parent = nullptr);

    QSpinBox *edEjercicio;
    QLabel *lbTitulo;
    TEditoresRejilla *Celdas;
    QMenu *pmImprimir;
    QAction *acImprimeLiquidacion, *acImprimeFactura, *acMasiva, *acPdfMasivo;
    ui::BarItem *btnEnvioVerifactu, *btnEstado;
    // The print dialog of the mass print and the folder of the mass PDF; a test may put stand-ins.
    std::function<bool(QPrinter &)> PideImpresora;
    std::function<QString()> PideCarpeta;

    // The year shown; setting it reloads the list.
    void PonEjercicio(int ano);
    void CargaEjercicio();
    void edBuscarCambia();
    bool HayFila() const;
    int CodigoPrimario() const;

    void ImprimeFacturaClick();
    void ImprimeLiquidacionClick();
    void ImpresionMasivaClick();
    void PdfMasivoClick();
    void EnvioVerifactuClick();
    void EstadoClick();

private:
    // Number and date follow the current row: typed in only while it has no VeriFactu state.
    void sigueEdicion();
    void qryDatosBeforePost();
    void qryDatosAfterPost();
    void tramoMasivo(const std::function<void()> &trabajo);
};
