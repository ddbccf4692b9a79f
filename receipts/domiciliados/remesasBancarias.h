#pragma once
// Grouped bank remittances: the batches a new one may take, its checks, and writing it with the
// pending domiciled receipts of the batches chosen.

#include <optional>

#include <QDate>
#include <QList>
#include <QString>

// A batch offered to a new grouped remittance, with the mark it starts with.
struct TRemesaOfrecida
{
    int codremesas = 0;
    QString texto;
    QDate cargo;
    bool marcada = false;
};

// The batches charged on that day that are not applied and none of whose receipts is grouped yet,
// by code.
QList<TRemesaOfrecida> RemesasOfrecidas(const QDate &cargo);

struct TNuevaRemesaBancaria
{
    QString texto;
    QDate cargo, emision;
    QList<int> remesas;          // the batches marked
};

// The message that refuses it and whether the text is what must be corrected; empty when it may be written.
struct TRechazoRemesaBancaria
{
    QString texto;
    bool enTexto = false;
};
std::optional<TRechazoRemesaBancaria> CompruebaRemesaBancaria(const TNuevaRemesaBancaria &remesa);

struct TRemesaBancariaGrabada
{
    int codigo = 0;
    int recibos = 0;             // the receipts it took
};
// Writes the grouped remittance (an empty date is today) and ties to it the pending domiciled
// receipts of its batches that no grouped remittance has yet. Whole or nothing; does not commit.
TRemesaBancariaGrabada GrabaRemesaBancaria(const TNuevaRemesaBancaria &remesa);
QString TextoRecibosIncluidos(int recibos);
