#include "scan/scan.h"

#include <algorithm>
#include <cstring>

#include <sane/sane.h>
#include <sane/saneopts.h>

namespace scan {

namespace {

QString Texto(SANE_Status estado)
{
    return QString::fromUtf8(sane_strstatus(estado));
}

// Sample `i` of a line of `profundidad` bits a sample, scaled to 0..255 (lineart: 1 is black).
int Muestra(const uchar *linea, int i, int profundidad, bool lineart)
{
    switch (profundidad) {
    case 1: {
        const bool puesto = linea[i / 8] & (0x80 >> (i % 8));
        return lineart ? (puesto ? 0 : 255) : (puesto ? 255 : 0);
    }
    case 16: {
        quint16 v;
        std::memcpy(&v, linea + 2 * i, 2);
        return v >> 8;
    }
    default:
        return linea[i];
    }
}

int Canal(Trama t)
{
    return t == Trama::Rojo ? 16 : t == Trama::Verde ? 8 : 0;
}

// Whether the source feeds sheets: its "source" option names a feeder.
bool EsAlimentador(SANE_Handle h)
{
    for (SANE_Int n = 1;; ++n) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, n);
        if (!d)
            return false;
        if (!d->name || std::strcmp(d->name, SANE_NAME_SCAN_SOURCE) != 0 || d->type != SANE_TYPE_STRING)
            continue;
        QByteArray valor(d->size + 1, '\0');
        if (sane_control_option(h, n, SANE_ACTION_GET_VALUE, valor.data(), nullptr) != SANE_STATUS_GOOD)
            return false;
        const QString fuente = QString::fromUtf8(valor.constData()).toLower();
        return fuente.contains(QLatin1String("adf")) || fuente.contains(QLatin1String("feeder")) ||
               fuente.contains(QLatin1String("automatic"));
    }
}

// Sets the source's option `nombre` from its text; SANE's status.
SANE_Status PonOpcion(SANE_Handle h, const QString &nombre, const QString &valor)
{
    const QByteArray buscado = nombre.toUtf8();
    for (SANE_Int n = 1;; ++n) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, n);
        if (!d)
            return SANE_STATUS_UNSUPPORTED;
        if (!d->name || buscado != d->name)
            continue;
        switch (d->type) {
        case SANE_TYPE_BOOL: {
            SANE_Word v = (valor == u"yes" || valor == u"true" || valor == u"1") ? SANE_TRUE : SANE_FALSE;
            return sane_control_option(h, n, SANE_ACTION_SET_VALUE, &v, nullptr);
        }
        case SANE_TYPE_INT: {
            SANE_Word v = valor.toInt();
            return sane_control_option(h, n, SANE_ACTION_SET_VALUE, &v, nullptr);
        }
        case SANE_TYPE_FIXED: {
            SANE_Word v = SANE_FIX(valor.toDouble());
            return sane_control_option(h, n, SANE_ACTION_SET_VALUE, &v, nullptr);
        }
        case SANE_TYPE_STRING: {
            QByteArray texto = valor.toUtf8();
            texto.resize(std::max<qsizetype>(d->size, texto.size() + 1), '\0');
            return sane_control_option(h, n, SANE_ACTION_SET_VALUE, texto.data(), nullptr);
        }
        default:
            return SANE_STATUS_UNSUPPORTED;
        }
    }
}

// Reads the frame SANE has started; its status at the end (SANE_STATUS_EOF when whole).
SANE_Status LeeTrama(SANE_Handle h, QByteArray &datos)
{
    QByteArray bloque(64 * 1024, Qt::Uninitialized);
    for (;;) {
        SANE_Int leidos = 0;
        const SANE_Status estado = sane_read(h, reinterpret_cast<SANE_Byte *>(bloque.data()), bloque.size(), &leidos);
        if (estado != SANE_STATUS_GOOD)
            return estado;
        datos.append(bloque.constData(), leidos);
    }
}

// One page: its frames until the last, each started, measured and read whole.
SANE_Status LeePagina(SANE_Handle h, QImage &pagina)
{
    for (bool ultima = false; !ultima;) {
        SANE_Status estado = sane_start(h);
        if (estado != SANE_STATUS_GOOD)
            return estado;
        SANE_Parameters sp;
        if ((estado = sane_get_parameters(h, &sp)) != SANE_STATUS_GOOD)
            return estado;
        QByteArray datos;
        if ((estado = LeeTrama(h, datos)) != SANE_STATUS_EOF)
            return estado;
        Parametros p;
        p.trama = sp.format == SANE_FRAME_GRAY    ? Trama::Gris
                  : sp.format == SANE_FRAME_RGB   ? Trama::Rgb
                  : sp.format == SANE_FRAME_RED   ? Trama::Rojo
                  : sp.format == SANE_FRAME_GREEN ? Trama::Verde
                                                  : Trama::Azul;
        p.bytesPorLinea = sp.bytes_per_line;
        p.pixelesPorLinea = sp.pixels_per_line;
        p.lineas = sp.lines;
        p.profundidad = sp.depth;
        if (!AnadeTrama(p, datos, pagina))
            return SANE_STATUS_IO_ERROR;
        ultima = sp.last_frame;
    }
    return SANE_STATUS_GOOD;
}

} // namespace

bool AnadeTrama(const Parametros &p, const QByteArray &datos, QImage &imagen)
{
    if (p.bytesPorLinea <= 0 || p.pixelesPorLinea <= 0 || (p.profundidad != 1 && p.profundidad != 8 && p.profundidad != 16))
        return false;
    const int lineas = p.lineas > 0 ? p.lineas : int(datos.size() / p.bytesPorLinea);
    const int muestrasPixel = p.trama == Trama::Rgb ? 3 : 1;
    if (lineas <= 0 || qint64(lineas) * p.bytesPorLinea > datos.size() ||
        (qint64(p.pixelesPorLinea) * muestrasPixel * p.profundidad + 7) / 8 > p.bytesPorLinea)
        return false;
    const auto linea = [&](int y) { return reinterpret_cast<const uchar *>(datos.constData()) + qint64(y) * p.bytesPorLinea; };

    if (p.trama == Trama::Gris) {
        imagen = QImage(p.pixelesPorLinea, lineas, QImage::Format_Grayscale8);
        for (int y = 0; y < lineas; ++y) {
            uchar *destino = imagen.scanLine(y);
            for (int x = 0; x < p.pixelesPorLinea; ++x)
                destino[x] = uchar(Muestra(linea(y), x, p.profundidad, true));
        }
        return true;
    }
    if (p.trama == Trama::Rgb) {
        imagen = QImage(p.pixelesPorLinea, lineas, QImage::Format_RGB32);
        for (int y = 0; y < lineas; ++y) {
            auto *destino = reinterpret_cast<QRgb *>(imagen.scanLine(y));
            for (int x = 0; x < p.pixelesPorLinea; ++x)
                destino[x] = qRgb(Muestra(linea(y), 3 * x, p.profundidad, false), Muestra(linea(y), 3 * x + 1, p.profundidad, false),
                                  Muestra(linea(y), 3 * x + 2, p.profundidad, false));
        }
        return true;
    }
    // One channel of a three-pass colour page.
    if (imagen.size() != QSize(p.pixelesPorLinea, lineas) || imagen.format() != QImage::Format_RGB32) {
        imagen = QImage(p.pixelesPorLinea, lineas, QImage::Format_RGB32);
        imagen.fill(qRgb(0, 0, 0));
    }
    const int desplazamiento = Canal(p.trama);
    for (int y = 0; y < lineas; ++y) {
        auto *destino = reinterpret_cast<QRgb *>(imagen.scanLine(y));
        for (int x = 0; x < p.pixelesPorLinea; ++x)
            destino[x] = (destino[x] & ~(0xFFu << desplazamiento)) |
                         (QRgb(Muestra(linea(y), x, p.profundidad, false)) << desplazamiento) | 0xFF000000u;
    }
    return true;
}

Escaner::Escaner()
{
    SANE_Int version = 0;
    const SANE_Status estado = sane_init(&version, nullptr);
    disponible_ = estado == SANE_STATUS_GOOD;
    if (!disponible_)
        error_ = Texto(estado);
}

Escaner::~Escaner()
{
    if (disponible_)
        sane_exit();
}

std::vector<Fuente> Escaner::Fuentes()
{
    std::vector<Fuente> fuentes;
    const SANE_Device **lista = nullptr;
    if (!disponible_ || sane_get_devices(&lista, SANE_FALSE) != SANE_STATUS_GOOD || !lista)
        return fuentes;
    for (const SANE_Device **d = lista; *d; ++d) {
        const QString producto = (QString::fromUtf8((*d)->vendor) + u' ' + QString::fromUtf8((*d)->model)).trimmed();
        fuentes.push_back({QString::fromUtf8((*d)->name), producto});
    }
    return fuentes;
}

QString Escaner::Adquiere(const QString &dispositivo, const std::function<void(const QImage &)> &alPagina,
                          const std::map<QString, QString> &opciones)
{
    if (!disponible_)
        return error_;
    SANE_Handle h = nullptr;
    const SANE_Status abierto = sane_open(dispositivo.toUtf8().constData(), &h);
    if (abierto != SANE_STATUS_GOOD)
        return Texto(abierto);
    QString fallo;
    for (const auto &[nombre, valor] : opciones) {
        const SANE_Status puesta = PonOpcion(h, nombre, valor);
        if (puesta != SANE_STATUS_GOOD) {
            sane_close(h);
            return QStringLiteral("%1: %2").arg(nombre, Texto(puesta));
        }
    }
    const bool alimentador = EsAlimentador(h);
    for (int paginas = 0;; ++paginas) {
        QImage pagina;
        const SANE_Status estado = LeePagina(h, pagina);
        // An empty feeder ends the run; before its first page it is the failure to tell.
        if (estado == SANE_STATUS_NO_DOCS && paginas > 0)
            break;
        if (estado != SANE_STATUS_GOOD) {
            fallo = Texto(estado);
            break;
        }
        alPagina(pagina);
        if (!alimentador)
            break;
    }
    sane_cancel(h);
    sane_close(h);
    return fallo;
}

} // namespace scan
