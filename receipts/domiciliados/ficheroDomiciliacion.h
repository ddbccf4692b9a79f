#pragma once
// One run of a direct-debit bank file, whatever its format: the selection walked once into the
// format's writer, which sums every total from the debits it writes and notes what the file would
// lack; the file written beside its name and put in place only when complete, faultless and on
// disk; and a re-presentation's collections booked and committed with it, or none at all.

#include <functional>
#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

#include "receipts/domiciliados/seleccionDomiciliacion.h"

class QIODevice;

// A format's writer, values in and bytes out, fed by the walk of the selection.
class TEscritorDomiciliacion
{
public:
    virtual ~TEscritorDomiciliacion() = default;
    virtual void Bloque(const TBloqueFichero &bloque) = 0;
    virtual void Adeudo(const TAdeudo &adeudo) = 0;
    // Completes the file; throws when the device refused a write.
    virtual void Termina() = 0;
    // What would make the file wrong, one line each naming the receipt or creditor: such a file
    // is never put in place.
    const QStringList &Faltas() const { return faltas_; }
    // The identifier the file carries for the bank to name it by (SEPA's MsgId); empty when its
    // format has none.
    virtual QString IdMensaje() const { return {}; }

protected:
    QStringList faltas_;
};

// Walks the selection of `origen` into `escritor` and completes it; the receipts written, in order.
QList<int> EscribeDomiciliacion(const TOrigenFichero &origen, TEscritorDomiciliacion &escritor);

// The refusal of a file with faults: the first few lines and how many more there are.
QString TextoFaltasFichero(const QStringList &faltas);

// A file refused for what it lacks; nothing of it was put in place or booked.
struct TFicheroIncompleto
{
    QStringList faltas;
};

using TCreaEscritor = std::function<std::unique_ptr<TEscritorDomiciliacion>(QIODevice &)>;

// Writes `nombre` from the selection of `origen`: under a temporary name, put in place once
// complete and flushed to disk; a re-presentation's collections are booked, and a batch's or grouped
// remittance's file identifier recorded, and committed, only then. Throws TFicheroIncompleto or std::exception with nothing booked and no file in place (one
// of that name from before stays as it was).
void GrabaFicheroDomiciliacion(const QString &nombre, const TOrigenFichero &origen, const TCreaEscritor &crea);

// What one format adds to the run; empty functions are skipped.
struct TFormatoFichero
{
    std::function<bool()> previa;               // before anything is asked; false stops
    bool vacioRechazado = false;                // a selection without debits gets no file
    std::function<bool()> confirma;             // a question on the selection; false stops
    std::function<bool()> dialogo;              // the presenter; false stops
    std::function<QString()> pideNombre;        // the file's name; empty stops
    TCreaEscritor crea;
    QString textoGenerado;                      // followed by the name, for a batch or a grouped remittance
};

// The whole run with its messages. True when the file was written (a re-presentation's
// collections then booked and committed).
bool GeneraFicheroDomiciliacion(const TOrigenFichero &origen, const TFormatoFichero &formato);
