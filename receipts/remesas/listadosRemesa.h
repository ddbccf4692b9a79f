#pragma once
// The printed listings and spreadsheet exports of one batch's receipts.

#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "db/dataset.h"
#include "report/reportdataset.h"

// Which receipts of the batch a listing holds.
enum class TPadronRemesa { Todos, Domiciliados, NoDomiciliados };
// How the receipts are ordered within building and owner.
enum class TOrdenPadron { PorInmueble, PorInquilino };
enum class TExportacionRemesa { Extendida, Resumida, Contable };

// Previews the batch's listing ("alq_Padron", "alq_PadronDomi", "alq_PadronNoDomi").
void ImprimePadronRemesa(int codremesas, TPadronRemesa cuales, TOrdenPadron orden);
// The same listing written to a PDF file; false (said to the user) when it could not be.
bool GuardaPadronRemesa(int codremesas, TPadronRemesa cuales, TOrdenPadron orden, const QString &fichero);
// Writes the batch to a spreadsheet in the temporary folder and opens it.
void ExportaRemesa(int codremesas, TExportacionRemesa formato);

// The template of each listing.
QString PlantillaPadron(TPadronRemesa cuales);
// The receipts of the listing, with their building's name and series: the batch as :CODREMESAS.
QString SqlPadron(TPadronRemesa cuales, TOrdenPadron orden);

// The datasets the listings read, under the names the templates use.
class TDatosPadron : public QObject
{
    Q_OBJECT
public:
    explicit TDatosPadron(QObject *parent = nullptr);
    ~TDatosPadron() override;
    void Abre(int codremesas, TPadronRemesa cuales, TOrdenPadron orden);
    void Cierra();

    db::Dataset qryRemesa;
    db::Dataset qryRecibos;
    db::Dataset qryAtrivar_r;
    db::Table tbEmpresa;
    report::ReportDataset fsDatos, fsDatos2, fsAtrivar_r, fsEmpresa;
};

// A sheet as it is written: headings and rows of values (numbers, dates and texts).
struct HojaRemesa
{
    QStringList cabeceras;
    std::vector<QVariantList> filas;
};

// The export's sheet. The line formats group the lines as a grouped grid shows them: a heading row
// ("Codigo Finca: 12") wherever a group's value changes, then the lines of the innermost group.
HojaRemesa HojaExportacion(int codremesas, TExportacionRemesa formato);
// "RECIBO " and the month's name in capitals ("RECIBO MARZO").
QString DocumentoMes(int mes);
// Writes the sheet as .xlsx; throws report::Error when the file cannot be written.
void EscribeHoja(const HojaRemesa &hoja, const QString &fichero);
