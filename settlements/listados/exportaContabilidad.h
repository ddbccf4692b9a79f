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

// What both dialogs share: "&Exportar" in place of the print, the grid its rows fill.
class TfrmExportaContable : public TfrmListado
{
    Q_OBJECT
public:
    explicit TfrmExportaContable(QWidget *parent);
    QPushButton *bExportar;          // the base's print button, renamed
    QTableView *Rejilla;             // columns and headers of the sheet
    QStandardItemModel *Modelo;
    bool AbrirHoja = true;           // false: the sheet is written only (runs without a user)
    QString UltimoFichero;           // the sheet of the last export
    QString Plantilla() const override { return {}; }
    // Steps 1 to 5: the date check, the rows, none: the message; else the sheet, then opened.
    bool bExportarClick();

protected:
    virtual QStringList Cabeceras() const = 0;
    // The sheet's cells of the current row of qryDatos.
    virtual QVariantList Fila() = 0;
};

class Tfrmexportarecibos : public TfrmExportaContable
{
    Q_OBJECT
public:
    explicit Tfrmexportarecibos(QWidget *parent = nullptr);
    TParRango Propietarios, Inquilinos;
    TParFechas Fechas;
    QComboBox *cbSerie;              // "Serie de Facturación"
    TCasillasRecibos Estado;
    TConsultaListado Consulta() const override;

protected:
    QStringList Cabeceras() const override;
    QVariantList Fila() override;
};

class Tfrmexportargastos : public TfrmExportaContable
{
    Q_OBJECT
public:
    explicit Tfrmexportargastos(QWidget *parent = nullptr);
    TParRango Fincas;
    TParFechas Fechas;
    QCheckBox *chkCobradas, *chkPendientes;
    TConsultaListado Consulta() const override;

protected:
    QStringList Cabeceras() const override;
    QVariantList Fila() override;
};
