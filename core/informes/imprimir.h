#pragma once
// The report host's decisions: where a template lives, which names may fall back to the built-in
// receipt layout, the receipt queries, the built-in layout and the look-up of report datasets.

#include <QString>
#include <QStringList>

class QObject;
namespace report { class ReportDataset; }

// Templates are text files of the report engine's own format (reports/README.md).
inline constexpr char ExtensionPlantilla[] = ".informe";

// RutaPrograma + "/informes/" + the name as given (case kept) + the extension.
QString FicheroPlantilla(const QString &nombre);

// The eight receipt formats: the only names whose missing template prints the built-in layout.
const QStringList &PlantillasRecibo();
bool EsPlantillaRecibo(const QString &nombre);

// The message of a missing template that has no built-in layout.
QString TextoPlantillaInexistente(const QString &fichero);

// The print rows with their two QR texts: TicketBAI's, and the one of the receipt's latest
// VeriFactu record. condicion replaces the one-key condition for runs of several rows.
QString SqlRecibo(const QString &condicion = QStringLiteral("R.CODIGO = :CODIGO"));
// The lines of the current print row's receipt, in the order they were written.
QString SqlAtrivar_r();

// The built-in receipt layout, in the template format: one A4 page per print row.
QString DisenoReciboIntegrado();

// A report dataset by its user name (case-insensitive): the host's own first, then those of every
// open window, then the data module's.
report::ReportDataset *BuscaDatasetInforme(const QString &nombre, QObject *anfitrion);
