#pragma once
// Reading back what the report layer wrote, with the tools of poppler-utils and zbar-tools.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pruebas {

inline QString Ejecuta(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000))
        return QStringLiteral("<%1 no termina>").arg(programa);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of the pages, in reading order; pages separated by form feeds.
inline QString TextoPdf(const QString &pdf)
{
    return Ejecuta(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

inline QStringList PaginasTexto(const QString &pdf)
{
    QStringList paginas = TextoPdf(pdf).split(u'\f');
    if (!paginas.isEmpty() && paginas.back().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

inline int NumeroPaginas(const QString &pdf)
{
    for (const QString &linea : Ejecuta(QStringLiteral("pdfinfo"), {pdf}).split(u'\n'))
        if (linea.startsWith(QLatin1String("Pages:")))
            return linea.mid(6).trimmed().toInt();
    return -1;
}

// pdffonts' rows after its two heading lines: name, type, encoding, emb, sub, uni, object, id.
inline QStringList FuentesPdf(const QString &pdf)
{
    QStringList filas = Ejecuta(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts);
    return filas.mid(2);
}

// Every bar or QR code zbarimg finds in a picture, as "QR-Code:texto" / "CODE-128:texto".
inline QStringList CodigosImagen(const QImage &imagen)
{
    QTemporaryDir carpeta;
    const QString png = carpeta.filePath(QStringLiteral("pagina.png"));
    imagen.save(png);
    return Ejecuta(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png}).split(u'\n', Qt::SkipEmptyParts);
}

// The codes of one page of a PDF, rendered at 200 dpi by pdftoppm.
inline QStringList CodigosPdf(const QString &pdf, int pagina)
{
    QTemporaryDir carpeta;
    const QString base = carpeta.filePath(QStringLiteral("p"));
    Ejecuta(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                          QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(pagina),
                                          QStringLiteral("-l"), QString::number(pagina), pdf, base});
    return Ejecuta(QStringLiteral("zbarimg"), {QStringLiteral("-q"), base + QStringLiteral(".png")})
        .split(u'\n', Qt::SkipEmptyParts);
}

} // namespace pruebas
