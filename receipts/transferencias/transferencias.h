#pragma once
// Transfer batches: the period a new one proposes, the checks of the new-batch dialog, the making
// of a batch by INSERTA_CSB34 and the delete of one of its lines. No commit here: the writes become
// durable with the next commit-retaining of any window.

#include <optional>

#include <QDate>
#include <QString>

struct TNuevaTransferencia
{
    QString texto;
    QDate emision, envio;            // FECHA_EMISION and FECHA_CARGO
    QDate inicio, fin;               // the settlements' period, both days included
    QString iban, banco, sucursal, cuenta1, cuenta2, cuenta3;   // the ordering account's groups
    QString codigoOrdenante, sufijo;
    bool gastosOrdenante = true;     // GASTOS 1; the beneficiary pays them: 2
};

// What the dialog refuses, the box to focus (the column's name) and the message kind.
struct TRechazoTransferencia
{
    QString campo;
    QString texto;
    int tipo;
};

// The day after the latest period end of all batches; with no batch, 30 days before `hoy`.
QDate FechaInicioTransferencias(const QDate &hoy);
QDate FechaInicioTransferencias();

// The checks of "&Grabar" in their order, the first failure returned. With a bank given, the
// account groups are first filled on the left with '0' to 4 characters and stay so in `t`; a
// foreign IBAN is accepted after ValidaIBAN's warning. The last check reads the settlements.
std::optional<TRechazoTransferencia> CompruebaTransferencia(TNuevaTransferencia &t);

// Closed settlements with a positive balance dated within the period.
int LiquidacionesTransferibles(const QDate &inicio, const QDate &fin);

// The batch and its lines, one per owner paid; returns the new batch's code.
int InsertaTransferencias(const TNuevaTransferencia &t);

// One owner's line of a batch.
void BorraLineaTransferencia(int codremesa, int codpropietario);
