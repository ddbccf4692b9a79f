#include "receipts/domiciliados/sepaValores.h"

#include <charconv>

#include "core/comun/cuentas.h"
#include "core/comun/importes.h"
#include "core/base/textos.h"

namespace {

QString Cuenta(const QString &iban, const QString &banco, const QString &sucursal, const QString &dc,
               const QString &cuenta)
{
    const QString ccc = Recorta(banco) + Recorta(sucursal) + Recorta(dc) + Recorta(cuenta);
    if (Recorta(iban).isEmpty()) {
        const QString completa = CalculaIBAN(ccc, QStringLiteral("ES"));
        if (!completa.isEmpty())
            return completa;
    }
    return Recorta(iban) + ccc;
}

// Cut to what the schema's Max70Text takes.
constexpr int kNombreSepa = 70;

// The receipt's IBAN start, bank and branch, each trimmed, then the account groups as stored.
QString IbanDeudor(const TAdeudo &a)
{
    const QStringView partes[] = {RecortaVista(a.iban), RecortaVista(a.banco), RecortaVista(a.sucursal),
                                  a.cuenta1, a.cuenta2, a.cuenta3};
    QString iban;
    iban.reserve(34);
    for (QStringView parte : partes)
        iban += parte;
    return iban;
}

QString Receptor(const TAdeudo &a)
{
    return QStringLiteral("El recibo ") + Recorta(a.refrecibo) + QStringLiteral(" de ") + Recorta(a.apeynom);
}

// ImporteConcepto's text into `p`, which has room for kBytesImporteConcepto; returns the end.
char *PonImporteConcepto(char *p, double importe)
{
    const qint64 centimos = RedondeaDiezmilesimas(4, importe) / 100;    // cut, not rounded
    const quint64 absoluto = centimos < 0 ? 0 - quint64(centimos) : quint64(centimos);
    if (centimos < 0)
        *p++ = '-';
    p = std::to_chars(p, p + 20, absoluto / 100).ptr;
    const int resto = int(absoluto % 100);
    if (resto % 10)
        *p++ = ',', *p++ = char('0' + resto / 10), *p++ = char('0' + resto % 10);
    else if (resto)
        *p++ = ',', *p++ = char('0' + resto / 10);
    return p;
}

// A sign, 17 digits of euros, the comma and two digits.
constexpr int kBytesImporteConcepto = 24;

// An amount of the remittance text, then " Eur.".
void AnadeImporte(QString &texto, double importe)
{
    char cifras[kBytesImporteConcepto];
    texto += QLatin1String(cifras, PonImporteConcepto(cifras, importe));
    texto += u" Eur.";
}

} // namespace

TAcreedorSepa AcreedorSepa(const TBloqueFichero &b, const TEmpresaSepa &e)
{
    if (b.empresa)
        return {Recorta(e.nombre), Recorta(e.banco), Recorta(e.cuenta), Cuenta(e.iban, e.banco, e.sucursal, e.dc, e.cuenta),
                IdentificadorAcreedor(e.sufijo, e.cif)};
    return {Recorta(b.apeynom), Recorta(b.banco), Recorta(b.cuenta), Cuenta(b.iban, b.banco, b.sucursal, b.dc, b.cuenta),
            IdentificadorAcreedor(b.sufijo, b.nif)};
}

TCabeceraSepa CabeceraSepa(const TEmpresaSepa &e, const TTotalesFichero &totales, const QDateTime &momento,
                           int numero)
{
    QString id = IdMensajeSepa(momento);
    // "PRE", the date and the time take 17 characters; five zeros follow.
    id.replace(17, 5, QString::number(numero % 100000).rightJustified(5, u'0'));
    return {id, momento.date(), totales, Recorta(e.presentadorNombre).left(kNombreSepa),
            IdentificadorAcreedor(e.presentadorSufijo, e.presentadorNif)};
}

TBloqueSepa BloqueSepa(const TAcreedorSepa &a, const TTotalesFichero &totales, const QDate &fechaCargo,
                       const QString &bicAcreedor)
{
    return {a.cuenta, totales, fechaCargo, a.nombre.left(kNombreSepa), a.iban, bicAcreedor, a.identificador};
}

QString ImporteConcepto(double importe)
{
    char cifras[kBytesImporteConcepto];
    return QString::fromLatin1(cifras, PonImporteConcepto(cifras, importe) - cifras);
}

// Built in one text: each part trimmed as a view, the blanks between them as they would be left by
// trimming each join.
QString ConceptoAdeudo(const TAdeudo &a, TTipoFichero tipo, const QString &concepto)
{
    QString texto;
    texto.reserve(256);
    const QStringView cabeza = RecortaVista(concepto);
    if (!cabeza.isEmpty())
        texto += cabeza, texto += u' ';
    texto += u"INMUEBLE:";
    texto += RecortaVista(a.dir), texto += u' ', texto += RecortaVista(a.dirnum), texto += u' ';
    texto += RecortaVista(a.dirpiso), texto += u'-', texto += RecortaVista(a.dirletra), texto += u'-';
    texto += RecortaVista(a.poblacion);
    if (tipo != TTipoFichero::RemesaBancaria) {
        texto += u" BASE:";
        AnadeImporte(texto, a.europrincipal);
        if (a.euroiva > 0)
            texto += u" IVA/IGIC:", AnadeImporte(texto, a.euroiva);
        if (a.euroirpf > 0)
            texto += u" RETENCION: ", AnadeImporte(texto, a.euroirpf);
        // A re-presented receipt states what each line charges; a first one, each line's base.
        const bool reenvio = tipo == TTipoFichero::Reenvio;
        for (const TLineaAdeudo &l : a.lineas) {
            const double valor = reenvio ? l.euroimporte : l.eurobase;
            if (valor != 0) {
                texto += u' ', texto += RecortaVista(l.desconcepto), texto += u' ';
                AnadeImporte(texto, valor);
            }
        }
    }
    // At most 140 characters, with no blank left at the cut.
    texto.truncate(140);
    return Recorta(texto);
}

TAdeudoSepa AdeudoSepa(const TAdeudo &a, TTipoFichero tipo, const QString &concepto)
{
    TAdeudoSepa s;
    s.referencia = a.refrecibo;
    s.importe = a.PendienteDiezmilesimas();
    s.mandato = a.refdomici + a.dcrefdomi;
    s.firma = a.fechamandato.date();
    s.bic = a.swift;
    s.nombre = Recorta(a.apeynom.left(50));
    const QString iban = Recorta(a.iban);
    s.iban = IbanDeudor(a);
    // A Spanish debtor is found by the account alone; any other needs the address.
    if (iban.left(2) != u"ES") {
        TDireccionSepa d;
        d.calle = Recorta(a.dir.left(70));
        d.numero = Recorta(a.dirnum);
        d.codpostal = Recorta(a.codpostal);
        d.poblacion = Recorta(a.poblacion);
        d.provincia = Recorta(a.provincia);
        d.pais = iban.left(2);
        d.linea = Recorta(a.dir).left(70) + u' ' + Recorta(a.dirnum);
        if (Recorta(d.linea).isEmpty())
            d.linea.clear();
        s.direccion = d;
    }
    s.concepto = ConceptoAdeudo(a, tipo, concepto);
    return s;
}

bool FormaIbanValida(const QString &iban)
{
    if (iban.size() < 5 || iban.size() > 34)
        return false;
    for (qsizetype i = 0; i < iban.size(); ++i) {
        const char16_t c = iban.at(i).unicode();
        const bool letra = (c >= u'A' && c <= u'Z') || (i >= 4 && c >= u'a' && c <= u'z');
        const bool digito = c >= u'0' && c <= u'9';
        if (i < 2 ? !letra : i < 4 ? !digito : !(letra || digito))
            return false;
    }
    return true;
}

bool IbanValido(const QString &iban)
{
    return FormaIbanValida(iban) && DigitosControlIBAN(iban.mid(4), iban.left(2)) == iban.mid(2, 2);
}

QStringList FaltasAcreedorSepa(const TAcreedorSepa &a)
{
    QStringList faltas;
    const QString quien = QStringLiteral("La cuenta de ") + (a.nombre.isEmpty() ? QStringLiteral("un acreedor sin nombre") : a.nombre);
    if (!IbanValido(a.iban))
        faltas << quien + QStringLiteral(" no es un IBAN correcto: ") + (a.iban.isEmpty() ? QStringLiteral("(vacía)") : a.iban);
    if (Recorta(a.identificador).isEmpty())
        faltas << QStringLiteral("El acreedor ") + a.nombre + QStringLiteral(" no tiene NIF con el que identificarlo");
    return faltas;
}

QStringList FaltasAdeudoSepa(const TAdeudo &a)
{
    QStringList faltas;
    if (Recorta(a.refrecibo).isEmpty())
        faltas << QStringLiteral("Un recibo de ") + Recorta(a.apeynom) + QStringLiteral(" no tiene referencia");
    if (Recorta(a.refdomici).isEmpty())
        faltas << Receptor(a) + QStringLiteral(" no tiene referencia de mandato");
    const QString iban = IbanDeudor(a);
    if (!FormaIbanValida(iban))
        faltas << Receptor(a) + QStringLiteral(" no tiene una cuenta IBAN válida: ") + iban;
    return faltas;
}
