#include "core/base/textos.h"

#include <QStringList>

namespace {

// One character at a time: QString::toUpper applies full case mapping ("ß" becomes "SS"),
// which would change the width of a fixed-width field.
QString MayusculasSinAcentos(const QString &texto)
{
    QString resultado = texto;
    for (QChar &c : resultado) {
        c = c.toUpper();
        switch (c.unicode()) {
        case u'Á': c = u'A'; break;
        case u'É': c = u'E'; break;
        case u'Í': c = u'I'; break;
        case u'Ó': c = u'O'; break;
        case u'Ú': c = u'U'; break;
        default: break;
        }
    }
    return resultado;
}

// Windows-1252 at 0x80-0x9F, where it differs from Latin-1; zero where the code page has no character.
constexpr char16_t kZona80[32] = {
    u'€', 0,      u'‚', u'ƒ', u'„', u'…', u'†', u'‡', u'ˆ', u'‰', u'Š', u'‹', u'Œ', 0,      u'Ž', 0,
    0,    u'‘', u'’', u'“', u'”', u'•', u'–', u'—', u'˜', u'™', u'š', u'›', u'œ', 0,      u'ž', u'Ÿ'};

char ByteWindows1252(char32_t c)
{
    if (c < 0x20 || c == 0x7F)
        return ' ';
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (kZona80[i] != 0 && c == kZona80[i])
            return char(0x80 + i);
    return '?';
}

} // namespace

QString Recorta(const QString &texto)
{
    const QStringView recortado = RecortaVista(texto);
    return recortado.size() == texto.size() ? texto : recortado.toString();
}

QStringView RecortaVista(QStringView texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && texto[inicio].unicode() <= u' ')
        ++inicio;
    while (fin > inicio && texto[fin - 1].unicode() <= u' ')
        --fin;
    return texto.sliced(inicio, fin - inicio);
}

QString RellenaIzquierda(const QString &texto, int n, QChar relleno)
{
    if (n <= 0)
        return {};
    const QString cuerpo = Recorta(texto).left(n);
    return QString(n - cuerpo.size(), relleno) + cuerpo;
}

QString RellenaDerecha(const QString &texto, int n, QChar relleno)
{
    if (n <= 0)
        return {};
    const QString cuerpo = Recorta(texto).left(n);
    return cuerpo + QString(n - cuerpo.size(), relleno);
}

QString RellenaIzquierdaMayusculas(const QString &texto, int n, QChar relleno)
{
    return MayusculasSinAcentos(RellenaIzquierda(texto, n, relleno));
}

TRangoNombres RangoNombres(const QString &desde, const QString &hasta, int ancho)
{
    TRangoNombres rango{RellenaDerecha(desde, ancho, u' '), RellenaDerecha(hasta, ancho, QChar(0x00DA))};
    if (!desde.trimmed().isEmpty() && desde.trimmed() == hasta.trimmed())
        rango.hasta = rango.desde;
    return rango;
}

QString RellenaDerechaMayusculas(const QString &texto, int n, QChar relleno)
{
    return MayusculasSinAcentos(RellenaDerecha(texto, n, relleno));
}

QString Espacios(int n)
{
    return n > 0 ? QString(n, u' ') : QString();
}

int LongitudRecortada(const QString &texto)
{
    return int(Recorta(texto).size());
}

QString QuitaAcentos(const QString &texto)
{
    static const QString conAcento = QStringLiteral("áéíóúÁÉÍÓÚàèìòùÀÈÌÒÙ");
    static const QString sinAcento = QStringLiteral("aeiouAEIOUaeiouAEIOU");
    QString resultado = texto;
    for (QChar &c : resultado) {
        const qsizetype i = conAcento.indexOf(c);
        if (i >= 0)
            c = sinAcento.at(i);
    }
    return resultado;
}

bool EmailValido(const QString &direccion)
{
    if (direccion.isEmpty())
        return false;
    int arrobas = 0;
    for (const QChar c : direccion) {
        const char16_t u = c.unicode();
        // Control characters too: a line break in an address would reach the mail headers.
        if (u < 32 || u >= 127 || u == u' ' || u == u',' || u == u'\'' || u == u'"' || u == u'`')
            return false;
        if (u == u'@')
            ++arrobas;
    }
    const qsizetype arroba = direccion.indexOf(u'@');
    if (arrobas != 1 || arroba == 0 || arroba == direccion.size() - 1)
        return false;
    const qsizetype punto = direccion.lastIndexOf(u'.');
    return punto > arroba + 1 && punto != direccion.size() - 1;
}

bool ListaEmailsValida(const QString &lista)
{
    if (Recorta(lista).isEmpty())
        return true;
    const QStringList piezas = lista.split(u';');
    for (const QString &pieza : piezas) {
        if (!EmailValido(Recorta(pieza)))
            return false;
    }
    return true;
}

QByteArray CodificaWindows1252(const QString &texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (char32_t c : texto.toUcs4())
        bytes.append(ByteWindows1252(c));
    return bytes;
}
