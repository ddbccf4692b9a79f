#pragma once
// The bank's return file (a SEPA payment status report) as the returns window reads it: the
// end-to-end identifiers of the returned debits, which are the receipts' references. Values in,
// values out: no database here, so that the reader can be fuzzed on its own.

#include <functional>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The text of every OrgnlEndToEndId element (in any namespace) of a rejected debit, trimmed, in
// document order: a transaction's own status (TxSts), else its block's (PmtInfSts), else the
// report's (GrpSts) decides, and one reported accepted or pending is no return. Nothing when the
// text is not well-formed XML or holds no such element at all: such a file is not a return file,
// and nothing of it may be applied.
std::optional<QStringList> LeeReferenciasDevolucion(const QByteArray &contenido);
// The same references handed to `cada` one by one, each as soon as the document decides it, while
// the rest is still unread: false when the text turns out not to be a return file, and then what
// was handed over counts for nothing. Safe on any thread, one reader per text.
bool RecorreReferenciasDevolucion(const QByteArray &contenido, const std::function<void(const QString &)> &cada);

// The same for a file; nothing as well when it cannot be read.
std::optional<QStringList> LeeFicheroDevoluciones(const QString &fichero);
bool RecorreFicheroDevoluciones(const QString &fichero, const std::function<void(const QString &)> &cada);

// A report by which the bank rejects a whole file (GrpSts RJCT) and names no debit: nothing of it was
// collected, and no receipt is returned by it. What the report says of the file it rejects.
struct TRechazoRemesa
{
    QString idMensaje;          // OrgnlMsgId: the MsgId the file carried
    QDateTime creado;           // OrgnlCreDtTm, when the report gives it
    int adeudos = -1;           // OrgnlNbOfTxs; -1 when not given
    QString importe;            // OrgnlCtrlSum as written
    QString motivo;             // StsRsnInf/Rsn/Cd
    QString explicacion;        // StsRsnInf/AddtlInf
};

// Nothing when the text is not such a report (a return file, or not well-formed XML).
std::optional<TRechazoRemesa> LeeRechazoRemesa(const QByteArray &contenido);
std::optional<TRechazoRemesa> LeeFicheroRechazoRemesa(const QString &fichero);
// What the user is told of it: the bank rejected the whole batch, which file it was and which of the
// program's batches (`remesa`, as RemesaDelFichero describes it; empty when none wrote that file),
// and that nothing was changed (its receipts stay booked as collected).
QString TextoRechazoRemesa(const TRechazoRemesa &rechazo, const QString &remesa);
