#pragma once
// The report host's decisions: where a template lives, which names may fall back to the default
// receipt template, the receipt queries and the look-up of report datasets.

#include <QString>
#include <QStringList>

#include "core/base/servicios.h"

class QObject;
namespace report { class ReportDataset; }

// Templates are text files of the report engine's own format (reports/README.md).
inline constexpr char ExtensionPlantilla[] = ".informe";

// RutaPrograma + "/informes/" + the name as given (case kept) + the extension.
QString FicheroPlantilla(const QString &nombre);

// The eight receipt formats: the only names whose missing template prints the default receipt.
const QStringList &PlantillasRecibo();
bool EsPlantillaRecibo(const QString &nombre);

// The message of a missing template that has no default.
QString TextoPlantillaInexistente(const QString &fichero);

// The receipt printed when a receipt format has no template: informes/recibo_predeterminado.informe,
// shipped in reports/.
QString FicheroReciboPredeterminado();
// The message of a missing receipt template when the default receipt is missing too.
QString TextoReciboPredeterminadoInexistente(const QString &fichero);

// One print run at a time. The PDF mode waits in an event loop, where a timer or a posted event
// could start a second run over the same datasets in the middle of the first; it is refused instead.
// A turn is held for the life of the object.
class TurnoImpresion
{
public:
    TurnoImpresion();
    ~TurnoImpresion();
    TurnoImpresion(const TurnoImpresion &) = delete;
    TurnoImpresion &operator=(const TurnoImpresion &) = delete;
    // False when another run held the turn already: this one must not print.
    bool Concedido() const { return concedido_; }

private:
    bool concedido_;
};
QString TextoImpresionEnCurso();

// The print rows with their two QR texts: TicketBAI's, and the one of the receipt's latest
// VeriFactu record. condicion replaces the one-key condition for runs of several rows.
QString SqlRecibo(const QString &condicion = QStringLiteral("R.CODIGO = :CODIGO"));
// The lines of the current print row's receipt, in the order they were written.
QString SqlAtrivar_r();

// A report dataset of `dueno` (its children) by its user name, whatever the case of either.
report::ReportDataset *DatasetInformeDe(QObject *dueno, const QString &nombre);
// A report dataset by its user name (case-insensitive): those of `origen` first (the window that
// asked for the print, when given), then the host's own, then those of every open window, then the
// data module's.
report::ReportDataset *BuscaDatasetInforme(const QString &nombre, QObject *anfitrion, QObject *origen = nullptr);

// The mail composer with a file as its only attachment: the preview's e-mail export hands it the
// exported report. Registered by the mail subsystem; until then the preview offers it disabled.
inline constexpr TServicio<void(const QString &fichero)> ServicioCorreoConAdjunto{"CorreoConAdjunto"};
// Keeps the preview's e-mail export on that service from now on, registered early or late.
void EnlazaCorreoVistaPrevia();
