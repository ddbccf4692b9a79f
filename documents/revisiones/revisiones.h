#pragma once
// Rent reviews of a building: the new rents worked out by REVISION for the ticked receipt
// concepts, the notification letter "REV_IPC" of the units due, and the review applied (next
// review dates moved forward, fees recomputed). Nothing here commits: the writes go with the
// shared transaction's next commit.

#include <vector>

#include <QDate>
#include <QList>
#include <QString>

// The letter's condition over source 51 (units with their tenant and building): the building, the
// review date and its year are parameters :CODFINCA, :FECHA and :ANO. The letter goes to the units
// the review would raise: due by the date, with months between reviews and an index of their review
// kind for the year.
QString CondicionCartaRevision();

// A review kind with no index for the year, and how many of the building's units due it leaves out
// of the letter and of the review.
struct TTipoSinIndice
{
    QString tipo;
    int inmuebles = 0;
};
std::vector<TTipoSinIndice> TiposSinIndice(int codFinca, const QDate &fecha);
// What the user is told of them before the letter or the review.
QString TextoSinIndice(const std::vector<TTipoSinIndice> &tipos, int ano);

// Every unit's scratch results of the building back to 0; the concepts' scratch to 0 (letter) or to
// their current amount (review). Both or neither; nothing committed.
void ReiniciaRevision(int codFinca, bool aImporteActual);
// The new rents of the concepts for the units due by `fecha`, to the scratch columns only; every
// unit's fee recomputed; the letter merged. False (after the message) with no concept.
bool CartaRevision(int codFinca, const QDate &fecha, const QList<int> &conceptos);
// The review applied after the user's confirmation; false when nothing was done.
bool AplicaRevision(int codFinca, const QDate &fecha, const QList<int> &conceptos);
