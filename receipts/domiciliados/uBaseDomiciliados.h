#pragma once
// TfrmBaseDomiciliados: what the windows of a batch's and of a grouped remittance's direct debits
// share: the list of domiciled receipts under the master row, the bank file menu, "Pagos", and the
// datasets the printed listing reads (fsDatos, fsvolunta, fsEmpresa).

#include <functional>

#include "core/ventanas/uMantenimiento2SQL.h"
#include "receipts/domiciliados/seleccionDomiciliacion.h"

class QLabel;
class QMenu;
namespace report { class ReportDataset; }

// The order of the receipt list: within the owner, by payer or by unit.
enum class TOrdenDomiciliados { PorInquilino, PorInmueble };

// The domiciled receipts of a batch (:CODREMESAS) or a grouped remittance (:CODIGO) with their
// building's name.
QString SqlRecibosDomiciliados(TTipoFichero tipo, TOrdenDomiciliados orden);

class TfrmBaseDomiciliados : public TwndMantenimiento2SQL
{
    Q_OBJECT
public:
    // `tipo` says what the master rows are; `aplica` books the collections of one ("Pagos").
    TfrmBaseDomiciliados(TTipoFichero tipo, std::function<bool(int)> aplica, QWidget *parent = nullptr);

    db::Table *tbEmpresa;
    report::ReportDataset *fsDatos, *fsvolunta, *fsEmpresa;
    QLabel *lbRecibos;
    QMenu *menuGenerar;
    QAction *GenerarCsb58, *GenerarSepa;

    // Opens the master list, its receipts and the company row.
    void Abre();
    // The key of the current master row; 0 when the list is empty.
    int Actual() const;
    TOrigenFichero Origen() const;
    void btnGenerarClick();
    void btnPagosClick();
    // Lists the receipts in `orden` and previews `plantilla`; with `pdf` it writes that file instead.
    // False when nothing was printed.
    bool ImprimeListado(const QString &plantilla, TOrdenDomiciliados orden, const QString &pdf = {});

protected:
    // A toolbar item of this window's own: caption, theme icon and handler.
    static void Prepara(ui::BarItem *item, const QString &texto, const char *icono, std::function<void()> alPulsar);
    void reabre();
    // The writer of the file, then the lists again: a file changes no receipt, but the writer may
    // have booked re-presented ones or changed the company row.
    void generaFichero(const std::function<bool(const TOrigenFichero &)> &escribe);
    TTipoFichero tipo_;
    std::function<bool(int)> aplica_;
};
