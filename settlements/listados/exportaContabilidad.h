#pragma once
// The accounting exports: the issued rent invoices and the received expense invoices of a listing's
// filters written as a spreadsheet (.xlsx) in the temporary folder and opened with the desktop's
// program. Amounts go as numbers, dates as dates; the rows are the grid's, never shown.

#include "documents/listados/listado.h"

class QCheckBox;
class QComboBox;
class QStandardItemModel;
class QTableView;

void ExportaFacturasContabilidad();
void ExportaGastosContabilidad();

// The descriptors of both exports, by the windows' component names.
const std::vector<TDescriptorListado> &ExportacionesContables();

// An export's dialog: "&Exportar" in place of the print, the grid its rows fill with the
// descriptor's headers and cells.
class TfrmExportaContable : public TfrmListadoDescrito
{
    Q_OBJECT
public:
    TfrmExportaContable(const TDescriptorListado &descriptor, QWidget *parent);
    QPushButton *bExportar;          // the base's print button, renamed
    QTableView *Rejilla;             // columns and headers of the sheet
    QStandardItemModel *Modelo;
    bool AbrirHoja = true;           // false: the sheet is written only (runs without a user)
    QString UltimoFichero;           // the sheet of the last export
    // Steps 1 to 5: the date check, the rows, none: the message; else the sheet, then opened.
    bool bExportarClick();
};

// Each export names its descriptor's filters.
class Tfrmexportarecibos : public TfrmExportaContable
{
    Q_OBJECT
public:
    explicit Tfrmexportarecibos(QWidget *parent = nullptr);
    TParRango Propietarios, Inquilinos;
    TParFechas Fechas;
    QComboBox *cbSerie;              // "Serie de Facturación"
    TCasillasRecibos Estado;
};

class Tfrmexportargastos : public TfrmExportaContable
{
    Q_OBJECT
public:
    explicit Tfrmexportargastos(QWidget *parent = nullptr);
    TParRango Fincas;
    TParFechas Fechas;
    QCheckBox *chkCobradas, *chkPendientes;
};
