#include "receipts/domiciliados/csb58.h"

#include <stdexcept>

#include <QIODevice>

#include "core/comun/importes.h"
#include "core/base/textos.h"
#include "sys/error.h"

namespace {

constexpr int kLongitud = 162;

// The field forms of the format, counted in bytes of the encoded text.
QByteArray Izquierda(const QString &texto, int ancho, char relleno = '0')
{
    const QByteArray cuerpo = CodificaWindows1252(Recorta(texto)).left(ancho);
    return QByteArray(ancho - cuerpo.size(), relleno) + cuerpo;
}

QByteArray Derecha(const QString &texto, int ancho, char relleno = ' ')
{
    const QByteArray cuerpo = CodificaWindows1252(Recorta(texto)).left(ancho);
    return cuerpo + QByteArray(ancho - cuerpo.size(), relleno);
}

// Bank and branch codes and the receipt number go as stored: not trimmed, only held to their width.
QByteArray TalCual(const QString &texto, int ancho)
{
    const QByteArray cuerpo = CodificaWindows1252(texto).left(ancho);
    return cuerpo + QByteArray(ancho - cuerpo.size(), ' ');
}

QByteArray Fecha(const QDate &fecha)
{
    if (!fecha.isValid())
        return QByteArray(6, ' ');
    return QStringLiteral("%1%2%3")
        .arg(fecha.day(), 2, 10, QLatin1Char('0'))
        .arg(fecha.month(), 2, 10, QLatin1Char('0'))
        .arg(fecha.year() - 2000, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// Whole cents of a currency value; a fraction of a cent rounds half away from zero.
qint64 CentimosDe(qint64 diezmilesimas)
{
    return (diezmilesimas >= 0 ? diezmilesimas + 50 : diezmilesimas - 50) / 100;
}

constexpr qint64 kMaximoCentimos = 9'999'999'999;

QByteArray Importe(qint64 diezmilesimas)
{
    const qint64 centimos = CentimosDe(diezmilesimas);
    if (centimos < 0 || centimos > kMaximoCentimos)
        throw platform::Refusal(QStringLiteral("Un importe no cabe en su campo del fichero CSB58"));
    return Izquierda(QString::number(centimos), 10);
}

QByteArray Numero(qint64 n, int ancho)
{
    return Izquierda(QString::number(n), ancho);
}

// An amount inside a concept text: cut (not rounded) to cents, shortest form, decimal comma.
QString ImporteConcepto(double valor)
{
    const qint64 centimos = RedondeaDiezmilesimas(4, valor) / 100;
    const qint64 absoluto = centimos < 0 ? -centimos : centimos;
    QString texto = QString::number(absoluto / 100);
    if (absoluto % 100 != 0) {
        QString decimales = QStringLiteral("%1").arg(absoluto % 100, 2, 10, QLatin1Char('0'));
        if (decimales.endsWith(QLatin1Char('0')))
            decimales.chop(1);
        texto += QLatin1Char(',') + decimales;
    }
    return centimos < 0 ? QLatin1Char('-') + texto : texto;
}

// A record of blanks with its code; each field is placed at its 1-based first position and held to
// the width between its positions, so the record stays at 162 bytes whatever it is given.
class TRegistro
{
public:
    explicit TRegistro(const char *codigo) : bytes_(kLongitud, ' ') { Pon(1, 4, codigo); }

    TRegistro &Pon(int desde, int hasta, const QByteArray &valor)
    {
        const int ancho = hasta - desde + 1;
        bytes_.replace(desde - 1, ancho, (valor.left(ancho) + QByteArray(ancho, ' ')).left(ancho));
        return *this;
    }
    // Positions 5-16: the NIF and suffix of whoever the record speaks for.
    TRegistro &Identifica(const QString &nif, const QString &sufijo)
    {
        return Pon(5, 13, Izquierda(nif, 9)).Pon(14, 16, Izquierda(sufijo, 3));
    }
    const QByteArray &Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

QString Referencia(const TAdeudo &adeudo)
{
    return Recorta(adeudo.refdomici) + Recorta(adeudo.dcrefdomi);
}

QString Domicilio(const TAdeudo &adeudo)
{
    return Recorta(adeudo.dir) + QLatin1Char(' ') + Recorta(adeudo.dirnum);
}

} // namespace

bool CabeImporteCsb58(qint64 diezmilesimas)
{
    const qint64 centimos = CentimosDe(diezmilesimas);
    return centimos >= 0 && centimos <= kMaximoCentimos;
}

QString ProvinciaCsb58(const QString &codpostal, const QString &codigoine)
{
    const auto provincia = [](const QString &codigo) {
        const QString dos = Recorta(codigo).left(2);
        return dos.size() == 2 && dos.at(0).isDigit() && dos.at(1).isDigit() && dos != QLatin1String("00")
                   ? dos : QString();
    };
    const QString dePostal = provincia(codpostal);
    return dePostal.isEmpty() ? provincia(codigoine) : dePostal;
}

TOrdenanteCsb58 OrdenanteCsb58(const TBloqueFichero &bloque, const TEmpresaCsb58 &empresa,
                               const QString &poblacionPropietario, const QString &codpostalPropietario)
{
    if (bloque.empresa)
        return {empresa.presentador.nif, empresa.presentador.sufijo, empresa.nombre, empresa.banco,
                empresa.sucursal, empresa.dc, empresa.cuenta, empresa.municipio,
                ProvinciaCsb58(empresa.codpostal, empresa.presentador.codigoine)};
    return {bloque.nif, bloque.sufijo, bloque.apeynom, bloque.banco, bloque.sucursal, bloque.dc, bloque.cuenta,
            poblacionPropietario, ProvinciaCsb58(codpostalPropietario)};
}

TEscritorCsb58::TEscritorCsb58(QIODevice &salida, TTipoFichero tipo, const TPresentadorCsb58 &presentador,
                               const QDate &hoy, const QDate &fechacargo)
    : salida_(salida), tipo_(tipo), presentador_(presentador), hoy_(hoy), fechacargo_(fechacargo)
{
}

void TEscritorCsb58::Envia(const QByteArray &bytes)
{
    if (salida_.write(bytes) != bytes.size())
        throw platform::Refusal(QStringLiteral("No se ha podido escribir el fichero: ") + salida_.errorString());
}

void TEscritorCsb58::Escribe(const QByteArray &registro)
{
    // The line end goes before each record after the first: the grouped file ends without one.
    Envia(primerRegistro_ ? registro : QByteArrayLiteral("\r\n") + registro);
    primerRegistro_ = false;
    ++fichero_.registros;
    if (bloqueAbierto_)
        ++bloque_.registros;
}

void TEscritorCsb58::Cabecera()
{
    Escribe(TRegistro("5170")
                .Identifica(presentador_.nif, presentador_.sufijo)
                .Pon(17, 22, Fecha(hoy_))
                .Pon(29, 68, Derecha(presentador_.nombre, 40))
                .Pon(89, 92, TalCual(presentador_.banco, 4))
                .Pon(93, 96, TalCual(presentador_.sucursal, 4))
                .Bytes());
}

void TEscritorCsb58::Bloque(const TOrdenanteCsb58 &ordenante)
{
    if (bloqueAbierto_)
        CierraBloque();
    ordenante_ = ordenante;
    bloquePendiente_ = true;
}

void TEscritorCsb58::Adeudo(const TAdeudo &adeudo, const QString &nifPropietario)
{
    const TOrdenanteCsb58 &o = ordenante_;
    if (bloquePendiente_) {
        bloquePendiente_ = false;
        bloqueAbierto_ = true;
        bloque_ = {};
        ++bloques_;
        Escribe(TRegistro("5370")
                    .Identifica(o.nif, o.sufijo)
                    .Pon(17, 22, Fecha(hoy_))
                    .Pon(23, 28, Fecha(fechacargo_))
                    .Pon(29, 68, Derecha(o.nombre, 40))
                    .Pon(69, 72, TalCual(o.banco, 4))
                    .Pon(73, 76, TalCual(o.sucursal, 4))
                    .Pon(77, 78, Derecha(o.dc, 2, '*'))
                    .Pon(79, 88, Derecha(o.cuenta, 10, '*'))
                    .Pon(97, 98, "06")
                    .Pon(151, 159, Derecha(presentador_.codigoine, 9))
                    .Bytes());
    }
    const QByteArray referencia = Izquierda(Referencia(adeudo), 12);
    const bool reenvio = tipo_ == TTipoFichero::Reenvio;
    const QString titular =
        reenvio ? adeudo.apeynom : adeudo.apeynom.left(23) + QStringLiteral(" CIF:") + Recorta(adeudo.nif);
    const qint64 pendiente = adeudo.PendienteDiezmilesimas();
    Escribe(TRegistro("5670")
                .Identifica(o.nif, o.sufijo)
                .Pon(17, 28, referencia)
                .Pon(29, 68, Derecha(titular, 40))
                .Pon(69, 72, TalCual(adeudo.banco, 4))
                .Pon(73, 76, TalCual(adeudo.sucursal, 4))
                .Pon(77, 78, Derecha(adeudo.dc, 2, '*'))
                .Pon(79, 88, Derecha(adeudo.cuenta, 10, '*'))
                .Pon(89, 98, Importe(pendiente))
                .Pon(99, 104, Numero(adeudo.codremesas, 6))
                .Pon(105, 114, TalCual(adeudo.refrecibo, 10))
                .Pon(115, 154, Derecha(adeudo.propietario, 40))
                .Pon(155, 160, Fecha(fechacargo_))
                .Bytes());
    if (!reenvio)
        Escribe(TRegistro("5671")
                    .Identifica(o.nif, o.sufijo)
                    .Pon(17, 28, referencia)
                    .Pon(29, 68, Derecha(QStringLiteral("CIF:") + Recorta(nifPropietario) + QStringLiteral(" FACTURA:") +
                                             Recorta(adeudo.ultfactura), 40))
                    .Pon(69, 108, Derecha(QStringLiteral("INMUEBLE:") + Domicilio(adeudo), 40))
                    .Pon(109, 148, Derecha(QStringLiteral("PISO,LETRA: ") + Recorta(adeudo.dirpiso) +
                                               QLatin1Char('-') + Recorta(adeudo.dirletra), 40))
                    .Bytes());
    Conceptos(adeudo, referencia);
    // The debtor's domicile goes with every receipt: its town is the debtor's, and the town and
    // province after the postal code are those of the creditor the debt is owed to.
    Escribe(TRegistro("5676")
                .Identifica(o.nif, o.sufijo)
                .Pon(17, 28, referencia)
                .Pon(29, 68, Derecha(Domicilio(adeudo), 40))
                .Pon(69, 103, Derecha(adeudo.poblacion, 35))
                .Pon(104, 108, Derecha(adeudo.codpostal, 5))
                .Pon(109, 146, Derecha(o.poblacion, 38))
                .Pon(147, 148, Derecha(o.provincia, 2))
                .Pon(149, 154, Fecha(hoy_))
                .Bytes());
    bloque_.diezmilesimas += pendiente;
    ++bloque_.recibos;
}

void TEscritorCsb58::Conceptos(const TAdeudo &adeudo, const QByteArray &referencia)
{
    if (adeudo.lineas.isEmpty())
        return;
    const bool reenvio = tipo_ == TTipoFichero::Reenvio;
    int numero = reenvio ? 71 : 72;
    const auto registro = [&](const QString &a, const QString &b, const QString &c) {
        Escribe(TRegistro(QByteArray("56" + QByteArray::number(numero++)).constData())
                    .Identifica(ordenante_.nif, ordenante_.sufijo)
                    .Pon(17, 28, referencia)
                    .Pon(29, 68, Derecha(a, 40))
                    .Pon(69, 108, Derecha(b, 40))
                    .Pon(109, 148, Derecha(c, 40))
                    .Bytes());
    };
    registro(QStringLiteral("BASE: ") + ImporteConcepto(adeudo.europrincipal) + QStringLiteral(" Eur. "),
             QStringLiteral("IVA/IGIC: ") + ImporteConcepto(adeudo.euroiva) + QStringLiteral(" Eur. "),
             QStringLiteral("RETENCION: ") + ImporteConcepto(adeudo.euroirpf) + QStringLiteral(" Eur. "));
    // The batch shows each line's base; the grouped and re-presented files its total.
    const bool base = tipo_ == TTipoFichero::Remesa;
    const auto texto = [&](qsizetype i) {
        if (i >= adeudo.lineas.size())
            return QString();
        const TLineaAdeudo &l = adeudo.lineas.at(i);
        return l.desconcepto.left(23) + QLatin1Char(' ') + ImporteConcepto(base ? l.eurobase : l.euroimporte) +
               QStringLiteral(" Eur.");
    };
    for (qsizetype i = 0; numero <= 75 && i < adeudo.lineas.size(); i += 3)
        registro(texto(i), texto(i + 1), texto(i + 2));
}

void TEscritorCsb58::CierraBloque()
{
    const TOrdenanteCsb58 &o = ordenante_;
    ++bloque_.registros;                     // the 5870 counts itself
    const TTotalesCsb58 totales = bloque_;
    bloqueAbierto_ = false;
    Escribe(TRegistro("5870")
                .Identifica(o.nif, o.sufijo)
                .Pon(89, 98, Importe(totales.diezmilesimas))
                .Pon(105, 114, Numero(totales.recibos, 10))
                .Pon(115, 124, Numero(totales.registros, 10))
                .Bytes());
    fichero_.diezmilesimas += totales.diezmilesimas;
    fichero_.recibos += totales.recibos;
}

void TEscritorCsb58::Cierra()
{
    if (bloqueAbierto_)
        CierraBloque();
    bloquePendiente_ = false;
    Escribe(TRegistro("5970")
                .Identifica(presentador_.nif, presentador_.sufijo)
                .Pon(69, 72, Numero(bloques_, 4))
                .Pon(89, 98, Importe(fichero_.diezmilesimas))
                .Pon(105, 114, Numero(fichero_.recibos, 10))
                .Pon(115, 124, Numero(fichero_.registros + 1, 10))
                .Bytes());
    if (tipo_ != TTipoFichero::RemesaBancaria)
        Envia(QByteArrayLiteral("\r\n"));
}
