#pragma once
// The configuration row's options as the configuration window edits them, and its statements.

#include <vector>

#include <QString>
#include <QStringList>

struct TOpcionConfiguracion
{
    QString titulo;          // the check box's text
    QString columna;         // "S" checked, "N" not
};

// The check boxes in their order on the page; FACTURA_PREFIJO is the text box apart.
const std::vector<TOpcionConfiguracion> &OpcionesConfiguracion();
// Columns the window does not show and writes back as read.
const QStringList &ColumnasOcultasConfiguracion();

QString SentenciaLecturaConfiguracion();
// Every column but the row's fixed key; the table holds one row, so no condition.
QString SentenciaModificacionConfiguracion();
// Inserts the row when the table was empty; the key and the hidden columns take their defaults.
QString SentenciaAltaConfiguracion();

// A check box's value: "S" checked, "N" not; and back (anything but "S" reads unchecked).
QString ValorOpcion(bool marcada);
bool OpcionMarcada(const QString &valor);

// The invoice prefix as the box keeps it: upper case, at most three characters.
QString PrefijoFactura(const QString &texto);

// After a save: the documents root follows "Compartir la documentación adjunta en red".
void AplicaDocumentacionEnRed(bool enRed);
