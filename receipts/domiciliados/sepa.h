#pragma once
// The pain.008.001.02 direct-debit document, written as its values arrive: header, blocks and
// debits go straight into the device in their final form (UTF-8 with byte-order mark, CR LF line
// ends, each value through the bank's character list and escaped), so memory stays the same
// whatever the number of debits. Debits may also be written ahead into a body of their own and
// copied into their block once its totals are known.

#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include <QDate>
#include <QString>

#include "receipts/domiciliados/seleccionDomiciliacion.h"

class QIODevice;

struct TCabeceraSepa
{
    QString idMensaje;           // MsgId
    QDate creacion;              // CreDtTm's date, and the date part of every PmtInfId
    TTotalesFichero totales;     // of the whole file, known before the first block
    QString presentador;         // initiating party's name
    QString idPresentador;       // its creditor identifier
};

struct TBloqueSepa
{
    QString cuenta;              // the creditor's account number (CUENTA), in PmtInfId
    TTotalesFichero totales;     // of the block's debits, known before them
    QDate fechaCargo;
    QString nombre, iban, bic, idAcreedor;
};

struct TDireccionSepa
{
    QString calle, numero, codpostal, poblacion, provincia, pais, linea;
};

struct TAdeudoSepa
{
    QString referencia;          // EndToEndId, and the debtor's identification
    qint64 importe = 0;          // ten-thousandths
    QString mandato;
    QDate firma;
    QString bic, nombre;
    std::optional<TDireccionSepa> direccion;
    QString iban, concepto;
};

// A value as the bank receives it: a character the single-byte Windows-1252 set lacks becomes "?",
// then the list of characters banks refuse is replaced ("Ñ" -> "N", "¡" -> "I", "€" -> " "...).
QString TextoBancario(const QString &texto);
// A four-decimal currency value as the amount elements take it: "120.00", "85.50", "0.125".
QString ImporteSepa(qint64 diezmilesimas);

class TEscritorSepa
{
public:
    // Writes the declaration and the group header.
    TEscritorSepa(QIODevice &salida, const TCabeceraSepa &cabecera);
    // Writes debits alone, outside any document: the body of a block that Copia puts in place once
    // its totals are known.
    explicit TEscritorSepa(QIODevice &salida);
    TEscritorSepa(const TEscritorSepa &) = delete;
    TEscritorSepa &operator=(const TEscritorSepa &) = delete;

    // A block is written with its first debit: one that gets none leaves no trace in the file.
    void Bloque(const TBloqueSepa &bloque);
    void Adeudo(const TAdeudoSepa &adeudo);
    // The block given last, with `bytes` of debits read from `cuerpo` as they stand.
    void Copia(QIODevice &cuerpo, qint64 bytes);
    // Hands what is buffered to the device now; false once the device has refused a write.
    bool Entrega();
    // Closes the open block and the document and hands the rest to the device. False when the
    // device refused any write.
    bool Termina();

private:
    // A fixed text of the writer (a tag, a literal value) with its length, known where it is written.
    struct Fijo
    {
        template <std::size_t N>
        constexpr Fijo(const char (&texto)[N]) : datos(texto), n(N - 1)
        {
        }
        const char *datos;
        qsizetype n;
    };

    void AbrePendiente();
    void Abre(Fijo etiqueta);
    void Cierra(Fijo etiqueta);
    // An element with text; nothing at all when the text is empty.
    void Simple(Fijo etiqueta, const QString &valor);
    void Literal(Fijo etiqueta, Fijo valor);
    // An element whose text is a date (yyyy-MM-dd); nothing when the date is not valid.
    void ElementoFecha(Fijo etiqueta, const QDate &fecha);
    void Linea(Fijo texto);
    void Agente(const QString &bic);
    // Room for `n` more bytes after those buffered; Avanza then takes in what was written there.
    char *Hueco(qsizetype n)
    {
        if (qsizetype(buffer_.size()) - usados_ < n)
            Crece(n);
        return buffer_.data() + usados_;
    }
    void Crece(qsizetype n);
    void Avanza(const char *fin) { usados_ = fin - buffer_.data(); }
    static char *Pon(char *p, Fijo texto)
    {
        std::memcpy(p, texto.datos, std::size_t(texto.n));
        return p + texto.n;
    }
    char *PonValor(char *p, const QString &valor);
    void Vuelca(bool siempre);

    QIODevice &salida_;
    std::vector<char> buffer_;
    qsizetype usados_ = 0;
    QDate creacion_;
    std::optional<TBloqueSepa> pendiente_;
    bool bloqueAbierto_ = false;
    int bloques_ = 0;
    bool error_ = false;
    bool soloAdeudos_ = false;
};
