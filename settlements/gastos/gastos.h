#pragma once
// Expenses and income of a building (ALQ_GASTOSINGRESOS): their amounts worked out in whole cents,
// the entry's checks, when it counts as paid, the lists of the current and the settled windows, and
// the database work behind their commands (new codes, year and quarter, duplicates, payments undone,
// the entry's documents folder). No widgets.

#include <optional>

#include <QDate>
#include <QString>
#include <QtGlobal>

#include "core/comun/rechazo.h"

namespace db { class Dataset; }

// VAT, withholding and total of an entry, in whole cents.
struct TImportesGasto
{
    qint64 iva = 0;
    qint64 irpf = 0;
    qint64 total = 0;
};
// The base in whole cents and the percentages in hundredths, multiplied and divided as integers:
// each part rounded once, halves away from zero, with no binary fraction in between (10.50 at 21 %
// is 2.205, which a double holds as 2.20499...). Total = base + VAT - withholding.
TImportesGasto calculaImporte(double base, double porcentajeIva, double porcentajeIrpf);
// The same for a row as typed: EUROPRINCIPAL, PORCENTAJEIVA and PORCENTAJEIRPF.
TImportesGasto calculaImporteDe(db::Dataset &fila);

// What the entry dialog checks before saving.
struct TDatosGasto
{
    QString tipo;
    QString descripcion;
    QString cuenta;
    double base = 0;
    double porcentajeIrpf = 0;
    int codproveedor = 0;        // 0: none chosen
};
// The first refusal, in the dialog's order, with the column to focus; empty when it may be saved.
std::optional<TRechazo> CompruebaGasto(const TDatosGasto &datos);

// Paid: its paid amount is not zero in whole cents (a paid credit note's is negative).
bool GastoPagado(double pagado);
// Nothing left to pay: the total, in whole cents and without sign, is no larger than what was paid.
bool GastoAmortizado(double importe, double pagado);
// As the database holds it now: paid, or with payment movements still standing.
bool GastoConPagos(int codgasto);

// The statements of the lists, both with :CODFINCA. The current one newest first; the settled one
// keeps only closed settlements of the building and leaves out the codes still live in it.
QString SqlGastos();
QString SqlHistoricoGastos();
// The units of the building :CODFINCA as the entry dialog offers them: CODIGO and NOMBREINMUEBLE.
QString SqlInmueblesGasto();
// The payment movements of the entry whose CODIGO is the master's, newest first.
QString SqlMovimientosGasto();
// The columns of ALQ_GASTOSINGRESOS that the list window writes.
QStringList ColumnasGasto();

// The next free code (COD_GASTOINGRESO).
int NuevoCodigoGasto();
// The defaults of a new entry of the building on the current row of `lista` (in insert).
void IniciaGasto(db::Dataset &lista, int codfinca);

// Gives EJERCICIO and PERIODO, from FECHAALTA, to every entry of any building that has no year yet;
// one commit at the end. The number of entries completed.
int CompletaEjercicioPeriodo();

// A copy of the entry `codigo`: unpaid, dated today, outside any settlement. Its new code; committed.
int DuplicaGasto(int codigo);

// Undoes every payment of the entry (ALQ_ELIMINACOBROGASTO) and commits.
void EliminaCobroGasto(int codigo);

// The entry's documents folder: RutaDocumentos/ARCHIVOS/GASTOS_PENDARIL/ and the code in 7 digits.
QString CarpetaGasto(int codigo);
// Makes ARCHIVOS, GASTOS_PENDARIL and the entry's folder, those that are missing; why not, when not.
std::optional<QString> CreaCarpetaGasto(int codigo);

// The texts of the windows.
inline constexpr char TextoGastoPagadoModificar[] = "Esta factura ya está pagada, no podrá modificar los importes";
inline constexpr char TextoGastoCobrado[] = "No se puede eliminar el registro porque está cobrado";
inline constexpr char TextoGastoAmortizado[] = "El registro ya está amortizado";
inline constexpr char TextoGastoSinCobro[] = "Este recibo no está cobrado";
inline constexpr char TextoEliminarCobroGasto[] = "¿Desea eliminar el cobro al registro seleccionado?";
inline constexpr char TextoDuplicarGasto[] = "¿Está seguro que desea duplicar la factura seleccionada?";
inline constexpr char TextoCuentaNoExiste[] = "La cuenta no está dada de alta";
// The question after a new entry or a copy: an income is collected, an expense paid.
QString PreguntaPagoGasto(const QString &tipo);
