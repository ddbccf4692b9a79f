#pragma once
// A batch's text and dates, as the text and date dialogs write them.

#include <QDate>
#include <QString>

inline constexpr char TextoFechasVerifactu[] =
    "No se pueden cambiar las fechas de la remesa porque existen facturas presentadas en hacienda mediante "
    "Verifactu , deberá anular previamente el envío de Verifactu";

// Writes the batch's text, trimmed and in upper case. Does not commit.
void GrabaTextoRemesa(int codremesas, const QString &texto);

// Why the batch's dates may not change (a receipt of it is registered with the tax agency, whose
// record holds the issue date); empty when they may.
QString MotivoNoCambiarFechas(int codremesas);

// Writes both dates (their date part) to the batch and to every receipt of it, with the month, year
// and quarter of the new issue date, all or nothing. Refuses, writing nothing, with the text of
// MotivoNoCambiarFechas; empty when written. Does not commit.
QString GrabaFechasRemesa(int codremesas, const QDate &fechaEmision, const QDate &fechaCargo);
