#pragma once
// The scanners of this machine through SANE: its sources and their pages as pictures. A session
// (Escaner) holds SANE open for its life; a page is a frame or, from a three-pass source, three.

#include <functional>
#include <map>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QString>

namespace scan {

struct Fuente
{
    QString dispositivo;    // SANE's device name, what Adquiere takes
    QString producto;       // vendor and model, as the user knows it
};

// How a frame's bytes are laid out, as SANE describes it.
enum class Trama { Gris, Rgb, Rojo, Verde, Azul };
struct Parametros
{
    Trama trama = Trama::Gris;
    int bytesPorLinea = 0;
    int pixelesPorLinea = 0;
    int lineas = 0;
    int profundidad = 8;    // 1, 8 or 16 bits a sample
};

// One frame's bytes as a picture: lineart (1 is black), gray or colour, of 8 or 16 bits a sample
// (16-bit samples in this machine's byte order). A colour frame of one channel (Rojo, Verde, Azul)
// is written into that channel of `imagen`, which the first of the three makes. False when the
// parameters do not describe the bytes.
bool AnadeTrama(const Parametros &p, const QByteArray &datos, QImage &imagen);

class Escaner
{
public:
    Escaner();
    ~Escaner();
    Escaner(const Escaner &) = delete;
    Escaner &operator=(const Escaner &) = delete;

    // Whether SANE could be started; Error() says why not.
    bool Disponible() const { return disponible_; }
    const QString &Error() const { return error_; }

    // The sources SANE finds, in its order.
    std::vector<Fuente> Fuentes();

    // Acquires from `dispositivo`: every page of a feeder until it is empty, or one page of a
    // flatbed; each page reaches `alPagina` as soon as it is read. `opciones` are set on the source
    // first, by SANE's option names ("mode", "source", "resolution"...; yes/no for switches). Empty
    // when it went well, else SANE's own text of the failure (pages read before it have been
    // delivered).
    QString Adquiere(const QString &dispositivo, const std::function<void(const QImage &)> &alPagina,
                     const std::map<QString, QString> &opciones = {});

private:
    bool disponible_ = false;
    QString error_;
};

} // namespace scan
