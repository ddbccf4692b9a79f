#include "core/comun/nif.h"

#include <cstring>

#include "core/base/textos.h"

namespace {

const QString letrasPersona = QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE");

enum class Clase { Pasaporte, Menor, Entidad, Persona, Desconocido };

struct Tipo
{
    Clase clase;
    const char *codigo;        // its first two characters are cTipoCalc
    const char *descripcion;
};

bool EsDigito(QChar c) { return c >= u'0' && c <= u'9'; }
// Letters, as the classification has always counted them: whatever sorts above "9".
bool EsLetra(QChar c) { return c > u'9'; }
bool EnConjunto(QChar c, const char *conjunto)
{
    return c.unicode() > 0 && c.unicode() < 128 && std::strchr(conjunto, char(c.unicode()));
}

Tipo Clasifica(const QString &s)
{
    int letras = 0;
    for (const QChar c : s)
        letras += EsLetra(c) ? 1 : 0;
    if (letras >= 2 && !EsLetra(s.back()))
        return {Clase::Pasaporte, "XXX", "Pasaporte Extranjero"};
    if (s.isEmpty())
        return {Clase::Menor, "MMM", "Menor sin DNI"};
    const QChar f = s.front();
    const QChar e = s.back();
    // I is no entity letter; U (temporary unions) and V (other kinds) are, with N and W below.
    if (EnConjunto(f, "ABCDEFGHJUV") && EsDigito(e))
        return {Clase::Entidad, "PJN", "Entidad Juridica Nacional"};
    if (EnConjunto(f, "ABCDEFG") && EsLetra(e))
        return {Clase::Entidad, "PJL", "Entidad Juridica Extranjera"};
    if (EnConjunto(f, "ABCDEFGHJUV"))
        return {Clase::Entidad, "PJ", "Entidad Juridica Nacional ó Extranjera"};
    if (f == u'P')
        return {Clase::Entidad, "PJ", "Entidad Juridica Nacional y Extranjera"};
    if (f == u'Q' || f == u'R')
        return {Clase::Entidad, "PJL", "Organismos Admon y religiosos"};
    if (f == u'S')
        return {Clase::Entidad, "PJL", "Organos de Estado"};
    if (f == u'N' || f == u'W')
        return {Clase::Entidad, "PJL", "Entidad Juridica Extranjera"};
    if (f == u'K')
        return {Clase::Persona, "PFL", "Español menor de 14 años sin DNI"};
    if (f == u'L')
        return {Clase::Persona, "PFL", "Español sin DNI no residente en España"};
    if (f == u'X' || f == u'Y' || f == u'Z')
        return {Clase::Persona, "PFL", "Extranjero residente en España"};
    if (f == u'M')
        return {Clase::Persona, "PFL", "Extranjero no residente en España"};
    if (EsDigito(f))
        return {Clase::Persona, "PFN", "Español con DNI"};
    return {Clase::Desconocido, "PFN", "Documento desconocido"};
}

QString Digitos(const QString &s)
{
    QString d;
    for (const QChar c : s) {
        if (EsDigito(c))
            d += c;
    }
    return d;
}

// Only digits stand between the leading letter (when the kind has one) and a final letter: a
// stray character must not vanish into a normalised number that then passes.
bool SoloDigitosEnMedio(const QString &s, bool conLetraInicial)
{
    const qsizetype fin = s.size() - (EsLetra(s.back()) ? 1 : 0);
    for (qsizetype i = conLetraInicial ? 1 : 0; i < fin; ++i) {
        if (!EsDigito(s.at(i)))
            return false;
    }
    return true;
}

struct Calculo
{
    QString cuerpo;      // before filling to 8
    QString calculado;   // the control it should have
    QString dado;        // the control typed
    bool formaValida;
};

Calculo CalculaEntidad(const QString &s)
{
    const QChar f = s.front();
    const QChar e = s.back();
    const QString d = Digitos(s);
    if (d.size() <= 6)
        return {QStringLiteral("ERR. NIF"), QStringLiteral("?"), QStringLiteral("¿"), false};
    QString cuerpo;
    QString dado;
    if (d.size() >= 8) {
        cuerpo = d.left(7);
        dado = d.mid(7, 1);
    } else {
        cuerpo = d;
        // Seven digits ending in a digit: the control is missing, the last digit is the body's.
        if (EsLetra(e))
            dado = e;
    }
    int suma = 0;
    for (int i = 0; i < 7; ++i) {
        const int b = cuerpo.at(i).digitValue();
        suma += (i % 2 == 1) ? b : (2 * b) / 10 + (2 * b) % 10;
    }
    const int r = suma % 10;
    const QChar digito = QStringLiteral("1234567890").at(9 - r);
    const QChar letra = QStringLiteral("ABCDEFGHIJ").at(9 - r);
    // Public bodies, foreign entities and permanent establishments carry a letter; public and
    // limited companies, and communities of property, a digit; the rest either.
    QChar calculado;
    if (EnConjunto(f, "PQRSNW"))
        calculado = letra;
    else if (EnConjunto(f, "ABEH"))
        calculado = digito;
    else
        calculado = (!dado.isEmpty() && EsLetra(dado.front())) ? letra : digito;
    return {f + cuerpo, calculado, dado, SoloDigitosEnMedio(s, true)};
}

Calculo CalculaPersona(const QString &s, bool conPrefijo)
{
    const QChar e = s.back();
    const QString prefijo = conPrefijo ? QString(s.front()) : QString();
    const QString d = RellenaIzquierda(Digitos(s), conPrefijo ? 7 : 8, u'0');
    // The NIE letter counts as a leading digit: X 0, Y 1, Z 2; K, L and M count as nothing.
    qint64 numero = d.toLongLong();
    if (prefijo == u"Y")
        numero += 10000000;
    else if (prefijo == u"Z")
        numero += 20000000;
    return {prefijo + d, letrasPersona.at(int(numero % 23)), EsLetra(e) ? QString(e) : QString(),
            SoloDigitosEnMedio(s, conPrefijo)};
}

} // namespace

TRegistro ValidaNif(const QString &texto)
{
    const QString escrito = Recorta(texto);
    const QString s = escrito.left(9);
    const Tipo tipo = Clasifica(s);

    TRegistro r;
    r.cTipoCalc = QString::fromLatin1(tipo.codigo).left(2);
    r.cTipoNif = QString::fromUtf8(tipo.descripcion);
    switch (tipo.clase) {
    case Clase::Pasaporte:
    case Clase::Desconocido:
        // Neither has a Spanish control: kept as typed, whole; an unknown document is not taken
        // for a checked one.
        r.lVuelta = tipo.clase == Clase::Pasaporte;
        r.Relleno1 = escrito;
        r.Relleno2 = escrito;
        return r;
    case Clase::Menor:
        r.lVuelta = true;
        r.Relleno1 = RellenaDerecha(Espacios(20), 8, u'0');
        r.Relleno2 = r.Relleno1;
        return r;
    case Clase::Entidad:
    case Clase::Persona:
        break;
    }

    const Calculo c = tipo.clase == Clase::Entidad
        ? CalculaEntidad(s)
        : CalculaPersona(s, tipo.codigo == QByteArrayView("PFL"));
    // A Spanish identifier has at most 9 characters: anything longer is not one, however its first
    // 9 read.
    r.lVuelta = c.formaValida && escrito.size() <= 9 && c.dado == c.calculado;
    r.cDcNew = c.calculado;
    r.Relleno1 = RellenaDerecha(c.cuerpo, 8, u'0');
    // A failed check keeps what the user typed: a number "corrected" to a control that was never
    // checked against the document would be stored as if it were right.
    r.Relleno2 = r.lVuelta ? r.Relleno1 + r.cDcNew : escrito;
    return r;
}

TNifCompletado CompletaNif(const QString &texto)
{
    const QString escrito = Recorta(texto).toUpper();
    const TRegistro r = ValidaNif(escrito);
    // A person's number typed short is a mistake, not a number to fill with zeros and give a letter:
    // a DNI has 8 digits (7 when its leading zero is left out, as older cards print it), a NIE and the
    // K, L and M documents 7 after their letter.
    if (r.cTipoCalc == u"PF" && !r.cDcNew.isEmpty() && Digitos(escrito.left(9)).size() < 7)
        return {escrito, QStringLiteral("El nif no es correcto, le faltan dígitos")};
    if (r.lVuelta)
        return {r.Relleno2, {}};
    // Typed without its control exactly when the text followed by the control it should have passes:
    // a wrong control, a stray character or a number too long never does.
    if (!r.cDcNew.isEmpty() && r.cDcNew != u"?") {
        const TRegistro completo = ValidaNif(escrito + r.cDcNew);
        if (completo.lVuelta)
            return {completo.Relleno2, {}};
        // Only the control is wrong: say which it should be.
        if (ValidaNif(escrito.chopped(1) + r.cDcNew).lVuelta)
            return {escrito, QStringLiteral("El nif no es correcto, el carácter de control debería ser el: ") + r.cDcNew};
    }
    return {escrito, QStringLiteral("El nif no es correcto")};
}

bool EsNifNacional(const QString &texto)
{
    const QString nif = Recorta(texto).toUpper();
    const TRegistro r = ValidaNif(nif);
    return r.lVuelta && (r.cTipoCalc == u"PF" || r.cTipoCalc == u"PJ") && r.Relleno2 == nif;
}
