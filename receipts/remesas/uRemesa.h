#pragma once
// TfrmRemesa: the batches, the receipts of the current batch and the lines of the current receipt,
// with the commands that make, rename, redate, delete, list and export batches.

#include "core/base/servicios.h"
#include "core/ventanas/uMantenimiento2SQL.h"
#include "receipts/remesas/remesas.h"

class QMenu;
class TfrmProceso;

// Opens the batches window modally; it is freed when it closes.
void AbreRemesas();

// The window that mails the receipts of a batch (its CODREMESAS), registered by the mail subsystem;
// until then "Enviar recibos por mail" stays off.
inline constexpr TServicio<void(int codremesas)> ServicioEnviaRecibosMail{"EnviaRecibosMail"};

class TfrmRemesa : public TwndMantenimiento2SQL
{
    Q_OBJECT
public:
    explicit TfrmRemesa(QWidget *parent = nullptr);

    db::Dataset *qryAtrivar_r;
    ui::DBGrid *grLineas;
    QMenu *menuImprimir;
    QAction *ImprimirFacturas;
    // Shown while receipts are made: modal, so that no other window commits half a batch.
    TfrmProceso *frmProceso;

    // Opens the three lists.
    void Abre();
    void btnNuevoClick();
    void btnModificarClick();
    void btnBorrarClick();
    void btnCambiarFechaClick();
    void btnImprimirClick();
    void btnEnviarMailClick();
    void btnBorrarReciboClick();
    // Makes the batch with its receipts; false when it failed (and nothing of it was kept).
    bool GrabaRecibos(const TNuevaRemesa &remesa, const TCriteriosRemesa &criterios);

private:
    int remesaActual() const;
    void reabre();
};
