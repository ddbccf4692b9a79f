#pragma once
// Spanish tax identifiers: NIF of persons (DNI, and K, L, M), NIE of foreign residents (X, Y, Z)
// and CIF of legal entities, by the official rules; passports and other documents are left as typed.

#include <QString>

struct TRegistro
{
    bool lVuelta = false;   // the control character was right, or the kind has no control
    QString cDcNew;         // the control the number should have; empty for kinds without one
    QString Relleno1;       // the normalised body: 8 characters for persons and entities
    // What the registers store: the normalised full number (Relleno1 + cDcNew) when the check
    // passes; the trimmed text as typed when it fails, and for passports and other documents.
    QString Relleno2;
    QString cTipoCalc;      // "PF" person, "PJ" legal entity, "XX" passport, "MM" minor
    QString cTipoNif;       // the kind's description
};

// Classifies and checks a tax identifier; callers pass upper-case text.
TRegistro ValidaNif(const QString &texto);
// What a register keeps of an identifier typed in a box that completes it (leaving the issuers' NIF
// box; the "Letra", "Valida Nif" and "Valida Cif" buttons): typed without its control character,
// the normalised body followed by the control it should have; otherwise the text trimmed and in
// upper case. A wrong control is never replaced, nor a person's number with too few digits filled
// with zeros: the text stays as typed and `aviso` says so, for the caller to show.
struct TNifCompletado
{
    QString nif;
    QString aviso;          // empty when the identifier passed its check or was completed
};
TNifCompletado CompletaNif(const QString &texto);

// Whether `texto` (trimmed, upper-cased) is a valid Spanish NIF, NIE or CIF already written in its
// normal form: the test for a national party, which a passport written as typed must not pass.
bool EsNifNacional(const QString &texto);
