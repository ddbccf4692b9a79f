#include "documents/escaner/pdfEscaneado.h"

#include <algorithm>

#include <QBuffer>
#include <QSaveFile>

namespace {

constexpr double kAnchoA4 = 595.28;    // points
constexpr double kAltoA4 = 841.89;

QByteArray Numero(double v)
{
    return QByteArray::number(v, 'f', 2);
}

// A PDF written object by object, its cross-reference table kept as it goes.
class TPdf
{
public:
    // The number of an object written later; every number reserved is written before Cierra.
    int Reserva() { return siguiente_++; }
    void Objeto(int n, const QByteArray &cuerpo, const QByteArray &flujo = {})
    {
        if (int(desplazamientos_.size()) < n)
            desplazamientos_.resize(n, 0);
        desplazamientos_[n - 1] = datos_.size();
        datos_ += QByteArray::number(n) + " 0 obj\n" + cuerpo;
        if (!flujo.isNull())
            datos_ += "\nstream\n" + flujo + "\nendstream";
        datos_ += "\nendobj\n";
    }
    QByteArray Cierra(int raiz)
    {
        const qint64 xref = datos_.size();
        QByteArray tabla = "xref\n0 " + QByteArray::number(qsizetype(desplazamientos_.size() + 1)) + "\n0000000000 65535 f \n";
        for (qint64 d : desplazamientos_)
            tabla += QByteArray::number(d).rightJustified(10, '0') + " 00000 n \n";
        return datos_ + tabla + "trailer\n<< /Size " + QByteArray::number(qsizetype(desplazamientos_.size() + 1)) +
               " /Root " + QByteArray::number(raiz) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    }

private:
    QByteArray datos_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qint64> desplazamientos_;
    int siguiente_ = 1;
};

} // namespace

QRectF ColocaEnA4(int ancho, int alto)
{
    if (ancho <= 0 || alto <= 0)
        return {};
    const double escala = std::min(kAnchoA4 / ancho, kAltoA4 / alto);
    const double w = ancho * escala, h = alto * escala;
    return QRectF((kAnchoA4 - w) / 2, kAltoA4 - h, w, h);
}

std::optional<QString> EscribePdfEscaneado(const QString &fichero, const std::vector<QImage> &paginas, int calidad)
{
    TPdf pdf;
    const int catalogo = pdf.Reserva();
    const int arbol = pdf.Reserva();
    QByteArray hijos;
    for (const QImage &original : paginas) {
        const bool gris = original.isGrayscale();
        const QImage imagen = original.convertToFormat(gris ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
        QByteArray jpeg;
        QBuffer salida(&jpeg);
        salida.open(QIODevice::WriteOnly);
        if (!imagen.save(&salida, "JPEG", calidad))
            return QStringLiteral("No se ha podido comprimir una página escaneada.");
        const int foto = pdf.Reserva(), contenido = pdf.Reserva(), pagina = pdf.Reserva();
        pdf.Objeto(foto,
                   "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(imagen.width()) + " /Height " +
                       QByteArray::number(imagen.height()) + " /ColorSpace " + (gris ? "/DeviceGray" : "/DeviceRGB") +
                       " /BitsPerComponent 8 /Filter /DCTDecode /Length " + QByteArray::number(jpeg.size()) + " >>",
                   jpeg);
        const QRectF sitio = ColocaEnA4(imagen.width(), imagen.height());
        const QByteArray dibujo = "q " + Numero(sitio.width()) + " 0 0 " + Numero(sitio.height()) + " " + Numero(sitio.x()) +
                                  " " + Numero(sitio.y()) + " cm /Im0 Do Q";
        pdf.Objeto(contenido, "<< /Length " + QByteArray::number(dibujo.size()) + " >>", dibujo);
        pdf.Objeto(pagina, "<< /Type /Page /Parent " + QByteArray::number(arbol) + " 0 R /MediaBox [0 0 " + Numero(kAnchoA4) +
                               " " + Numero(kAltoA4) + "] /Resources << /XObject << /Im0 " + QByteArray::number(foto) +
                               " 0 R >> >> /Contents " + QByteArray::number(contenido) + " 0 R >>");
        hijos += QByteArray::number(pagina) + " 0 R ";
    }
    pdf.Objeto(arbol, "<< /Type /Pages /Kids [" + hijos.trimmed() + "] /Count " + QByteArray::number(qsizetype(paginas.size())) + " >>");
    pdf.Objeto(catalogo, "<< /Type /Catalog /Pages " + QByteArray::number(arbol) + " 0 R >>");

    QSaveFile destino(fichero);
    if (!destino.open(QIODevice::WriteOnly) || destino.write(pdf.Cierra(catalogo)) < 0 || !destino.commit())
        return QStringLiteral("No se ha podido guardar el documento %1: %2.").arg(fichero, destino.errorString());
    return std::nullopt;
}
