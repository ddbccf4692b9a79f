#pragma once
// The receipts that go into a direct-debit file, grouped into the blocks of their creditors, shared
// by the SEPA and CSB 58 writers and by the three windows that start them (a batch, a grouped bank
// remittance, the re-presentation of returned receipts). The selection is read as it is walked:
// nothing is held beyond the current receipt, so a file of any size is written in flat memory.

#include <functional>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

enum class TTipoFichero { Remesa, RemesaBancaria, Reenvio };

struct TOrigenFichero
{
    TTipoFichero tipo = TTipoFichero::Remesa;
    int codigo = 0;             // CODREMESAS; REMESAS_BANCARIAS.CODIGO for a grouped remittance
    QList<int> marcados;        // re-presentation: the ticked receipts (CODRECAUDACION), in list order
};

struct TTotalesFichero
{
    qint64 diezmilesimas = 0;   // sum of pending amounts, as a currency value
    int recibos = 0;
};

// The owner a block belongs to. `empresa` is set when the company's account collects it (the single
// company block, or an owner set to "En la cuenta de la empresa"): the writer then takes the
// creditor from the company row and the owner fields below are those of the owner, or empty for the
// single company block.
struct TBloqueFichero
{
    bool empresa = false;
    int codpropietario = 0;
    QString apeynom, nif, sufijo, iban, banco, sucursal, dc, cuenta, discoDomiciliados;
    // Of this block's debits, summed before they are walked. The file writers sum their own from
    // the debits they write, which another workstation's payment meanwhile cannot set apart.
    TTotalesFichero totales;
};

struct TLineaAdeudo
{
    QString desconcepto;
    double eurobase = 0;
    double euroimporte = 0;
};

// One receipt as the writers read it (ALQ_VOLUNTA), with its lines (ALQ_ATRIVAR_R).
struct TAdeudo
{
    int codrecaudacion = 0, codremesas = 0, codpropietario = 0, codinmueble = 0;
    QString apeynom, nif, iban, banco, sucursal, dc, cuenta, cuenta1, cuenta2, cuenta3;
    double euroimporte = 0, aeuroimporte = 0, europrincipal = 0, euroiva = 0, euroirpf = 0;
    QString refrecibo, refdomici, dcrefdomi, ultfactura, propietario;
    QString dir, dirnum, dirpiso, dirletra, poblacion, provincia, codpostal;
    QList<TLineaAdeudo> lineas;
    QString swift;              // COMUN_BANCOS.SWIFT of BANCO, as DameSwift reads it
    QDateTime fechamandato;     // DameFechaMandato of CODINMUEBLE
    qint64 PendienteDiezmilesimas() const;
};

// The charge date of the batch or grouped remittance (the re-presentation's batch).
QDate FechaCargoFichero(const TOrigenFichero &origen);
// The number and the sum of pending amounts of the receipts the file takes: those with a bank,
// pending in whole cents and above zero; for a re-presentation, the ticked ones of the batch that
// are returned and still pending (one collected again meanwhile is not debited twice).
TTotalesFichero TotalesFichero(const TOrigenFichero &origen);
// The BIC check before a SEPA file: at the first debtor bank without BIC it tells the user, opens
// the banks window on that bank and returns false.
bool valida_swift(const TOrigenFichero &origen);
// Walks the file: `bloque` once per block, before its debits; `adeudo` once per debit of it. A
// batch or grouped file is one company block when every owner of its receipts collects in the
// company's account, else one block per owner (in owner order, debits by receipt code); a
// re-presentation has one block per owner, in the order of its first ticked receipt, debits in
// list order. Every block has at least one debit. The debits are read through one forward-only
// cursor, so `adeudo` may book the receipt it is given.
void RecorreFichero(const TOrigenFichero &origen, const std::function<void(const TBloqueFichero &)> &bloque,
                    const std::function<void(const TAdeudo &)> &adeudo);
