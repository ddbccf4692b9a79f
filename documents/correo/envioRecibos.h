#pragma once
// Mailing a batch's receipts: the receipts whose payer has an address, each exported afresh to a
// PDF of the run's private folder and sent in a message of its own.

#include <functional>
#include <vector>

#include <QString>

#include "documents/correo/correo.h"

class TEnvioCorreo;

struct TReciboMail
{
    int codrecaudacion = 0;
    QString mail;
    QString apeynom;
    QString ultfactura;
};

// The receipts of the batch whose CODPAGADOR tenant has an address; without a bank account only,
// when `soloNoDomiciliados`. Parameter :CODREMESAS.
QString SqlRecibosMail(bool soloNoDomiciliados);
std::vector<TReciboMail> LeeRecibosMail(int codremesas, bool soloNoDomiciliados);
// The messages those receipts make: one for each of a payer's addresses.
int TotalRecibosMail(int codremesas, bool soloNoDomiciliados);

// The receipt's PDF in the run's folder.
QString FicheroReciboMail(const QString &carpeta, int codrecaudacion);

// Sends the receipts in their order, each exported with `informe` to its own PDF and sent in a
// message of its own to each of the payer's addresses; their PDFs are made RecibosPorEscritura at a
// time (TRecibosPdf), just before their messages. No PDF (a refusal of the VeriFactu check, or a
// failed export) or no usable address means no message, and the log says so. `tras` hears of each
// receipt, with how many receipts are done and how many messages were sent. False when the run must
// stop.
bool EnviaRecibosRemesaMail(TEnvioCorreo &envio, const std::vector<TReciboMail> &recibos, const QString &informe,
                            const QString &asunto, const TCuerpoExportado &cuerpo,
                            const std::function<void(int hechos, int enviados)> &tras = {});
