// Builds the direct-debit document of N debits with the npm `sepa` package, as the C++ writer's
// benchmark does with its own writer (same header, one block, the same debit values), and writes
// it to a file. Prints the seconds from the first object to the file closed. Dates are built in local
// time, as the package writes them, so they are the same calendar days in any time zone.
'use strict';
const fs = require('fs');
const SEPA = require('sepa');

const n = parseInt(process.argv[2], 10);
const salida = process.argv[3];
const inicio = process.hrtime.bigint();

const doc = new SEPA.Document('pain.008.001.02');
doc.grpHdr.id = 'PRE20250301100000000000000000100000';
doc.grpHdr.created = new Date(2025, 2, 1, 10, 0, 0);
doc.grpHdr.initiatorName = 'PRESENTADOR DEMO';

const info = doc.createPaymentInfo();
info.collectionDate = new Date(2025, 2, 5);
info.creditorIBAN = 'ES9121000418450200051332';
info.creditorBIC = 'CAIXESBBXXX';
info.creditorName = 'ADMINISTRACIONES DEMO, S.L.';
info.creditorId = SEPA.checksumCreditorID('ES00000B00000000');
info.batchBooking = true;
info.sequenceType = 'RCUR';
doc.addPaymentInfo(info);
// addPaymentInfo puts MsgId (35 characters) and ".0" before the block's id, and addTransaction puts
// the block's id before each InstrId: both beyond the schema's 35. The block takes the writer's
// PmtInfId (date, account, block number), so each InstrId is that, ".", and the debit's index.
info.id = '20250301' + '0000000001' + '001';

for (let i = 1; i <= n; i++) {
  const referencia = String(i).padStart(10, '0');
  const tx = info.createTransaction();
  tx.debtorName = 'GARCIA PENA, MARIA ' + i;
  tx.debtorIBAN = 'ES9121000418450200051332';
  tx.debtorBIC = 'CAIXESBBXXX';
  tx.mandateId = referencia + '3';
  tx.mandateSignatureDate = new Date(2020, 1, 14);
  tx.amount = 605.0;
  tx.remittanceInfo = 'RECIBO MARZO INMUEBLE:CALLE MAYOR 12 2-B-ALCALA BASE:500,5 Eur. IVA/IGIC:105,1 Eur. ALQUILER 500,5 Eur.';
  tx.end2endId = referencia;
  info.addTransaction(tx);
}
fs.writeFileSync(salida, doc.toString());
console.log(Number(process.hrtime.bigint() - inicio) / 1e9);
