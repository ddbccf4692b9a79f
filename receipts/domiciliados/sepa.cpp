#include "receipts/domiciliados/sepa.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

#include <QIODevice>

#include "core/comun/cuentas.h"
#include "core/base/textos.h"

namespace {

// The characters banks refuse, by code point below 256: 0 keeps the character, any other value
// replaces it. Above 255 only the euro sign is replaced (by a blank).
constexpr std::array<char16_t, 256> TablaBancaria()
{
    std::array<char16_t, 256> t{};
    // Control characters are not XML text, and a line break inside a value would split its line.
    for (int c = 0; c < 0x20; ++c)
        t[c] = u' ';
    t[0x7F] = u' ';
    for (char16_t c : {u'*', u'º', u'°', u'ª', u'\u00AD', u'%', u'Ç', u'ç', u'¿', u'!', u'·', u'$', u'&', u'\\',
                       u'|', u'#', u'~', u'¬', u'[', u']', u'^', u'{', u'}', u'´'})
        t[c] = u' ';
    t[u'ñ'] = u'n', t[u'Ñ'] = u'N';
    t[u'Á'] = t[u'À'] = t[u'Ä'] = u'A';
    t[u'É'] = t[u'È'] = t[u'Ë'] = u'E';
    t[u'Í'] = t[u'Ì'] = t[u'Ï'] = u'I';
    t[u'Ó'] = t[u'Ò'] = t[u'Ö'] = u'O';
    t[u'Ú'] = t[u'Ù'] = t[u'Ü'] = u'U';
    t[u'á'] = t[u'à'] = u'a';
    t[u'é'] = t[u'è'] = u'e';
    t[u'í'] = t[u'ì'] = u'i';
    t[u'ó'] = t[u'ò'] = u'o';
    t[u'ú'] = t[u'ù'] = u'u';
    t[u'¡'] = u'I';
    // Windows-1252 puts printable characters where Latin-1 has its second control block; the
    // control block itself has no place there.
    for (int c = 0x80; c < 0xA0; ++c)
        t[c] = u'?';
    return t;
}

constexpr std::array<char16_t, 256> kTabla = TablaBancaria();

// The characters above 255 that Windows-1252 holds (its 0x80-0x9F row).
bool EnWindows1252(char16_t c)
{
    switch (c) {
    case u'\u20AC': case u'\u201A': case u'\u0192': case u'\u201E': case u'\u2026': case u'\u2020':
    case u'\u2021': case u'\u02C6': case u'\u2030': case u'\u0160': case u'\u2039': case u'\u0152':
    case u'\u017D': case u'\u2018': case u'\u2019': case u'\u201C': case u'\u201D': case u'\u2022':
    case u'\u2013': case u'\u2014': case u'\u02DC': case u'\u2122': case u'\u0161': case u'\u203A':
    case u'\u0153': case u'\u017E': case u'\u0178':
        return true;
    default:
        return false;
    }
}

// Hands each character of the value, as the bank receives it, to `emite`.
template <typename Emite>
void Convierte(const QString &texto, Emite &&emite)
{
    const qsizetype n = texto.size();
    const QChar *datos = texto.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = datos[i].unicode();
        if (c < 256) {
            // A degree sign with a low line after it goes as one blank, not as a blank and the line.
            if (c == u'°' && i + 1 < n && datos[i + 1] == u'_') {
                emite(u' ');
                ++i;
                continue;
            }
            const char16_t r = kTabla[c];
            emite(r ? r : c);
        } else if (c == u'\u20AC') {
            emite(u' ');
        } else if (EnWindows1252(c)) {
            emite(c);
        } else {
            // A character outside the single-byte set is one "?", also when it takes two UTF-16 units.
            if (QChar::isHighSurrogate(c) && i + 1 < n && datos[i + 1].isLowSurrogate())
                ++i;
            emite(u'?');
        }
    }
}

// What a character below 256 becomes in a value, as UTF-8 with the predefined entities it needs.
struct Salida
{
    char bytes[4];
    unsigned char n;
};

constexpr std::array<Salida, 256> TablaSalida()
{
    std::array<Salida, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const char16_t r = kTabla[c] ? kTabla[c] : char16_t(c);
        Salida &s = t[c];
        if (r == u'<')
            s = {{'&', 'l', 't', ';'}, 4};
        else if (r == u'>')
            s = {{'&', 'g', 't', ';'}, 4};
        else if (r < 0x80)
            s = {{char(r)}, 1};
        else if (r < 0x800)
            s = {{char(0xC0 | (r >> 6)), char(0x80 | (r & 0x3F))}, 2};
        else
            s = {{char(0xE0 | (r >> 12)), char(0x80 | ((r >> 6) & 0x3F)), char(0x80 | (r & 0x3F))}, 3};
    }
    return t;
}

// "&amp;" would not fit in an entry: the list replaces the ampersand before any escaping.
static_assert(kTabla[u'&'] != 0 && kTabla[u'&'] != u'&');
constexpr std::array<Salida, 256> kSalida = TablaSalida();

// The most bytes one UTF-16 unit of a value takes once written: an entity of four.
constexpr qsizetype kBytesPorUnidad = 4;

// yyyy-MM-dd and its terminator; a year before the era takes a sign ("-044", "-1234").
constexpr qsizetype kBytesFecha = 12;

// yyyy-MM-dd of a valid date, or the digits alone, into `p` (room for kBytesFecha); returns the
// end. By hand, as a date is written with every debit.
char *PonFecha(char *p, const QDate &fecha, bool separado = true)
{
    int y = 0, m = 0, d = 0;
    fecha.getDate(&y, &m, &d);
    if (y < 0)
        return p + std::snprintf(p, kBytesFecha, separado ? "%04d-%02d-%02d" : "%04d%02d%02d", y % 10000, m, d);
    y %= 10000;
    *p++ = char('0' + y / 1000), *p++ = char('0' + y / 100 % 10), *p++ = char('0' + y / 10 % 10), *p++ = char('0' + y % 10);
    if (separado)
        *p++ = '-';
    *p++ = char('0' + m / 10), *p++ = char('0' + m % 10);
    if (separado)
        *p++ = '-';
    *p++ = char('0' + d / 10), *p++ = char('0' + d % 10);
    return p;
}

QString Fecha(const QDate &fecha, bool separado = true)
{
    if (!fecha.isValid())
        return {};
    char texto[kBytesFecha];
    return QString::fromLatin1(texto, PonFecha(texto, fecha, separado) - texto);
}

// ImporteSepa's text into `p`; returns the end.
char *PonImporte(char *p, qint64 diezmilesimas)
{
    quint64 valor = quint64(diezmilesimas);
    if (diezmilesimas < 0)
        *p++ = '-', valor = 0 - valor;
    p = std::to_chars(p, p + 20, valor / 10000).ptr;
    // Two decimals at least; the third and the fourth only when they are not trailing zeros.
    const int decimales = int(valor % 10000);
    *p++ = '.', *p++ = char('0' + decimales / 1000), *p++ = char('0' + decimales / 100 % 10);
    if (decimales % 100) {
        *p++ = char('0' + decimales / 10 % 10);
        if (decimales % 10)
            *p++ = char('0' + decimales % 10);
    }
    return p;
}

// A sign, 15 digits of units, the point and four decimals.
constexpr qsizetype kBytesImporte = 24;

constexpr qsizetype kVolcado = 64 * 1024;

} // namespace

QString TextoBancario(const QString &texto)
{
    QString resultado;
    resultado.reserve(texto.size());
    Convierte(texto, [&resultado](char16_t c) { resultado += QChar(c); });
    return resultado;
}

QString ImporteSepa(qint64 diezmilesimas)
{
    char texto[kBytesImporte];
    return QString::fromLatin1(texto, PonImporte(texto, diezmilesimas) - texto);
}

TEscritorSepa::TEscritorSepa(QIODevice &salida, const TCabeceraSepa &cabecera)
    : salida_(salida), buffer_(kVolcado + 4096), creacion_(cabecera.creacion)
{
    Avanza(Pon(Hueco(3), "\xEF\xBB\xBF"));
    Linea(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)");
    Linea(R"(<Document xmlns="urn:iso:std:iso:20022:tech:xsd:pain.008.001.02")"
          R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)");
    Abre("CstmrDrctDbtInitn");
    Abre("GrpHdr");
    Simple("MsgId", cabecera.idMensaje);
    Simple("CreDtTm", Fecha(cabecera.creacion) + QStringLiteral("T00:02:02"));
    Simple("NbOfTxs", QString::number(cabecera.totales.recibos));
    Simple("CtrlSum", ImporteSepa(cabecera.totales.diezmilesimas));
    Abre("InitgPty");
    Simple("Nm", cabecera.presentador);
    if (!cabecera.idPresentador.isEmpty()) {
        Abre("Id"), Abre("PrvtId"), Abre("Othr");
        Simple("Id", cabecera.idPresentador);
        Cierra("Othr"), Cierra("PrvtId"), Cierra("Id");
    }
    Cierra("InitgPty");
    Cierra("GrpHdr");
}

TEscritorSepa::TEscritorSepa(QIODevice &salida)
    : salida_(salida), buffer_(kVolcado + 4096), bloqueAbierto_(true), soloAdeudos_(true)
{
}

void TEscritorSepa::Bloque(const TBloqueSepa &bloque)
{
    if (bloqueAbierto_) {
        Cierra("PmtInf");
        bloqueAbierto_ = false;
    }
    pendiente_ = bloque;
}

void TEscritorSepa::AbrePendiente()
{
    if (!pendiente_)
        return;
    const TBloqueSepa &b = *pendiente_;
    Abre("PmtInf");
    bloqueAbierto_ = true;
    // The date and the account alone repeat when two blocks collect into one account.
    Simple("PmtInfId", Fecha(creacion_, false) + Recorta(b.cuenta)
                           + QString::number(++bloques_).rightJustified(3, u'0'));
    Literal("PmtMtd", "DD");
    Literal("BtchBookg", "true");
    Simple("NbOfTxs", QString::number(b.totales.recibos));
    Simple("CtrlSum", ImporteSepa(b.totales.diezmilesimas));
    Abre("PmtTpInf");
    Abre("SvcLvl"), Literal("Cd", "SEPA"), Cierra("SvcLvl");
    Abre("LclInstrm"), Literal("Cd", "CORE"), Cierra("LclInstrm");
    Literal("SeqTp", "RCUR");
    Cierra("PmtTpInf");
    ElementoFecha("ReqdColltnDt", b.fechaCargo);
    Abre("Cdtr");
    Simple("Nm", b.nombre);
    Abre("PstlAdr"), Literal("Ctry", "ES"), Literal("AdrLine", "...."), Cierra("PstlAdr");
    Cierra("Cdtr");
    Abre("CdtrAcct"), Abre("Id"), Simple("IBAN", b.iban), Cierra("Id"), Cierra("CdtrAcct");
    Abre("CdtrAgt"), Agente(b.bic), Cierra("CdtrAgt");
    Abre("CdtrSchmeId"), Abre("Id"), Abre("PrvtId"), Abre("Othr");
    Simple("Id", b.idAcreedor);
    Abre("SchmeNm"), Literal("Prtry", "SEPA"), Cierra("SchmeNm");
    Cierra("Othr"), Cierra("PrvtId"), Cierra("Id"), Cierra("CdtrSchmeId");
    pendiente_.reset();
}

void TEscritorSepa::Adeudo(const TAdeudoSepa &a)
{
    AbrePendiente();
    if (!bloqueAbierto_)
        return;    // a debit outside any block has nowhere to go
    Abre("DrctDbtTxInf");
    Abre("PmtId"), Simple("EndToEndId", a.referencia), Cierra("PmtId");
    {
        char *p = Pon(Hueco(kBytesImporte + 40), "<InstdAmt Ccy=\"EUR\">");
        Avanza(Pon(PonImporte(p, a.importe), "</InstdAmt>\r\n"));
    }
    Abre("DrctDbtTx"), Abre("MndtRltdInf");
    Simple("MndtId", a.mandato);
    ElementoFecha("DtOfSgntr", a.firma);
    Literal("AmdmntInd", "false");
    Cierra("MndtRltdInf"), Cierra("DrctDbtTx");
    Abre("DbtrAgt"), Agente(a.bic), Cierra("DbtrAgt");
    Abre("Dbtr");
    Simple("Nm", a.nombre);
    if (a.direccion) {
        const TDireccionSepa &d = *a.direccion;
        const bool alguno = !(d.calle.isEmpty() && d.numero.isEmpty() && d.codpostal.isEmpty() && d.poblacion.isEmpty()
                              && d.provincia.isEmpty() && d.pais.isEmpty() && d.linea.isEmpty());
        if (alguno) {
            Abre("PstlAdr");
            Simple("StrtNm", d.calle);
            Simple("BldgNb", d.numero);
            Simple("PstCd", d.codpostal);
            Simple("TwnNm", d.poblacion);
            Simple("CtrySubDvsn", d.provincia);
            Simple("Ctry", d.pais);
            Simple("AdrLine", d.linea);
            Cierra("PstlAdr");
        }
    }
    if (!a.referencia.isEmpty()) {
        Abre("Id"), Abre("PrvtId"), Abre("Othr");
        Simple("Id", a.referencia);
        Cierra("Othr"), Cierra("PrvtId"), Cierra("Id");
    }
    Cierra("Dbtr");
    Abre("DbtrAcct"), Abre("Id"), Simple("IBAN", a.iban), Cierra("Id"), Cierra("DbtrAcct");
    if (!a.concepto.isEmpty())
        Abre("RmtInf"), Simple("Ustrd", a.concepto), Cierra("RmtInf");
    Cierra("DrctDbtTxInf");
    Vuelca(false);
}

void TEscritorSepa::Copia(QIODevice &cuerpo, qint64 bytes)
{
    AbrePendiente();
    Vuelca(true);
    if (!bloqueAbierto_)
        return;
    QByteArray trozo;
    while (bytes > 0 && !error_) {
        trozo = cuerpo.read(qMin<qint64>(bytes, kVolcado));
        if (trozo.isEmpty() || salida_.write(trozo) != trozo.size())
            error_ = true;
        bytes -= trozo.size();
    }
}

bool TEscritorSepa::Termina()
{
    if (soloAdeudos_) {
        Vuelca(true);
        return !error_;
    }
    if (bloqueAbierto_)
        Cierra("PmtInf");
    bloqueAbierto_ = false;
    pendiente_.reset();
    Cierra("CstmrDrctDbtInitn");
    Linea("</Document>");
    Vuelca(true);
    return !error_;
}

bool TEscritorSepa::Entrega()
{
    Vuelca(true);
    return !error_;
}

void TEscritorSepa::Crece(qsizetype n)
{
    buffer_.resize(std::max(2 * buffer_.size(), std::size_t(usados_ + n)));
}

void TEscritorSepa::Abre(Fijo etiqueta)
{
    char *p = Hueco(etiqueta.n + 4);
    *p++ = '<';
    Avanza(Pon(Pon(p, etiqueta), ">\r\n"));
}

void TEscritorSepa::Cierra(Fijo etiqueta)
{
    char *p = Hueco(etiqueta.n + 5);
    *p++ = '<', *p++ = '/';
    Avanza(Pon(Pon(p, etiqueta), ">\r\n"));
}

void TEscritorSepa::Simple(Fijo etiqueta, const QString &valor)
{
    if (valor.isEmpty())
        return;
    char *p = Hueco(2 * etiqueta.n + 7 + kBytesPorUnidad * valor.size());
    *p++ = '<';
    p = Pon(p, etiqueta);
    *p++ = '>';
    p = PonValor(p, valor);
    *p++ = '<', *p++ = '/';
    Avanza(Pon(Pon(p, etiqueta), ">\r\n"));
}

void TEscritorSepa::Literal(Fijo etiqueta, Fijo valor)
{
    char *p = Hueco(2 * etiqueta.n + valor.n + 7);
    *p++ = '<';
    p = Pon(p, etiqueta);
    *p++ = '>';
    p = Pon(p, valor);
    *p++ = '<', *p++ = '/';
    Avanza(Pon(Pon(p, etiqueta), ">\r\n"));
}

void TEscritorSepa::ElementoFecha(Fijo etiqueta, const QDate &fecha)
{
    if (!fecha.isValid())
        return;
    char *p = Hueco(2 * etiqueta.n + 7 + kBytesFecha);
    *p++ = '<';
    p = Pon(p, etiqueta);
    *p++ = '>';
    p = PonFecha(p, fecha);
    *p++ = '<', *p++ = '/';
    Avanza(Pon(Pon(p, etiqueta), ">\r\n"));
}

void TEscritorSepa::Linea(Fijo texto)
{
    Avanza(Pon(Pon(Hueco(texto.n + 2), texto), "\r\n"));
}

// The value as the bank receives it (as Convierte gives it), in UTF-8 and escaped, in one pass:
// `p` has room for kBytesPorUnidad bytes a unit. Convierte's rules written out, so that a unit
// below 256 takes one look-up of kSalida for both its conversion and its escaping (through
// Convierte the writer took 5 to 15 % longer).
char *TEscritorSepa::PonValor(char *p, const QString &valor)
{
    const qsizetype n = valor.size();
    const char16_t *datos = reinterpret_cast<const char16_t *>(valor.constData());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = datos[i];
        if (c < 256) {
            if (c == u'°' && i + 1 < n && datos[i + 1] == u'_') {
                *p++ = ' ';
                ++i;
                continue;
            }
            const Salida &s = kSalida[c];
            std::memcpy(p, s.bytes, 4);    // within the room of the unit, whatever of it counts
            p += s.n;
        } else if (c == u'\u20AC') {
            *p++ = ' ';
        } else if (EnWindows1252(c)) {
            if (c < 0x800) {
                *p++ = char(0xC0 | (c >> 6));
            } else {
                *p++ = char(0xE0 | (c >> 12));
                *p++ = char(0x80 | ((c >> 6) & 0x3F));
            }
            *p++ = char(0x80 | (c & 0x3F));
        } else {
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(datos[i + 1]))
                ++i;
            *p++ = '?';
        }
    }
    return p;
}

// Without a BIC the schema takes the agent's identification as not provided; an empty or
// malformed BIC element would be refused.
void TEscritorSepa::Agente(const QString &bic)
{
    Abre("FinInstnId");
    const QString b = Recorta(bic);
    if (BicValido(b)) {
        Simple("BIC", b);
    } else {
        Abre("Othr"), Literal("Id", "NOTPROVIDED"), Cierra("Othr");
    }
    Cierra("FinInstnId");
}

void TEscritorSepa::Vuelca(bool siempre)
{
    if (!siempre && usados_ < kVolcado)
        return;
    if (usados_ > 0 && salida_.write(buffer_.data(), usados_) != usados_)
        error_ = true;
    usados_ = 0;
}
