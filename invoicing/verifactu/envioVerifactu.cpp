#include "invoicing/verifactu/envioVerifactu.h"

#include <QDate>
#include <QFile>

#include "core/base/defines.h"
#include "core/base/instalacion.h"
#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/comun/puntoSalvado.h"
#include "db/dataset.h"
#include "db/error.h"
#include "invoicing/verifactu/ajustesVerifactu.h"
#include "invoicing/verifactu/conexionAeat.h"
#include "invoicing/verifactu/huella.h"
#include "net/http.h"
#include "xml/xml.h"

int SegundosEsperaAeat = 120;

TRespuestaVerifactu LeeRespuestaVerifactu(const QByteArray &cuerpo)
{
    TRespuestaVerifactu r;
    const QString respuestaRegistro = QStringLiteral("*:Body|*:RespuestaRegFactuSistemaFacturacion");
    const TRespuestaAeat leida = LeeRespuestaAeat(cuerpo, respuestaRegistro + QStringLiteral("|*:EstadoEnvio"),
                                                  QStringLiteral("de registro de facturas VERI*FACTU"));
    if (!leida.documento) {
        r.fallo = leida.fallo;
        return r;
    }
    const xml::Element respuesta = leida.documento->Root().FindChild(respuestaRegistro);
    r.estadoEnvio = respuesta.ChildContent(QStringLiteral("*:EstadoEnvio")).trimmed();
    const xml::Element linea = respuesta.FindChild(QStringLiteral("*:RespuestaLinea"));
    r.estadoRegistro = linea.ChildContent(QStringLiteral("*:EstadoRegistro")).trimmed();
    r.codigoError = linea.ChildContent(QStringLiteral("*:CodigoErrorRegistro")).trimmed();
    r.descripcion = linea.ChildContent(QStringLiteral("*:DescripcionErrorRegistro")).trimmed();
    const QString fallo = FalloSoapAeat(*leida.documento);
    if (!fallo.isEmpty())
        r.descripcion = fallo;
    return r;
}

QString EstadoTrasRespuesta(const TRespuestaVerifactu &respuesta, const QString &movimiento)
{
    if (respuesta.codigoError == QStringLiteral("3000"))
        return QStringLiteral("duplicado");
    const QString estado = respuesta.estadoRegistro.toLower();
    if (estado == QStringLiteral("incorrecto"))
        return QStringLiteral("rechazado");
    if (movimiento == QStringLiteral("anulacion"))
        return QStringLiteral("anulada");
    return estado;
}

bool RegistroAceptado(const QString &estadoRegistro)
{
    const QString estado = estadoRegistro.toLower();
    return estado != QStringLiteral("incorrecto") &&
           (estado.contains(QStringLiteral("correcto")) || estado.contains(QStringLiteral("aceptadocon")));
}

bool ErrorCertificadoEnRespuesta(const QString &fichero)
{
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) &&
           QString::fromUtf8(f.readAll()).contains(QStringLiteral("Se ha producido un error al verificar el certificado presentado"));
}

namespace {

enum class Emisor { Propietario, AltaHonorarios, AnulacionHonorarios };

struct TEnvio
{
    Emisor emisor;
    int codigo;                  // CODRECAUDACION or CODIGO_PRIMARIO
    int codpropietario;
    QString codigoQr, huella, movimiento, fecha, numero, cif, fichero;
};

void Anota(const TEnvio &e, const QString &estado, bool aceptado)
{
    const bool recibo = e.emisor == Emisor::Propietario;
    PuntoSalvado punto("ANOTA_VERIFACTU");
    punto.Writes(recibo ? QStringLiteral("ALQ_VOLUNTA") : QStringLiteral("LIQUIDACION_HONORARIOS"), e.codigo);
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(recibo ? QStringLiteral("EXECUTE PROCEDURE VERIFACTU_ANOTA_RECIBO(:codigo, :estado, :aceptado, :huella, :qr, "
                                     ":emisor, :numero, :fecha, :movimiento, :envio, :propietario)")
                    : QStringLiteral("EXECUTE PROCEDURE VERIFACTU_ANOTA_HONORARIOS(:codigo, :estado, :aceptado, :huella, "
                                     ":qr, :emisor, :numero, :fecha, :movimiento, :envio)"));
    q.ParamByName(QStringLiteral("codigo")) = e.codigo;
    // The schema's states are short words; whatever longer text an answer might hold is cut to the
    // column rather than lose the answer with it.
    q.ParamByName(QStringLiteral("estado")) = estado.left(30);
    q.ParamByName(QStringLiteral("aceptado")) = aceptado ? QStringLiteral("S") : QStringLiteral("N");
    q.ParamByName(QStringLiteral("huella")) = e.huella;
    q.ParamByName(QStringLiteral("qr")) = e.codigoQr;
    q.ParamByName(QStringLiteral("emisor")) = e.cif;
    q.ParamByName(QStringLiteral("numero")) = e.numero;
    q.ParamByName(QStringLiteral("fecha")) = e.fecha;
    q.ParamByName(QStringLiteral("movimiento")) = e.movimiento;
    q.ParamByName(QStringLiteral("envio")) = FechaRegistro(QDate::currentDate());
    if (recibo)
        q.ParamByName(QStringLiteral("propietario")) = e.codpropietario;
    q.ExecSQL();
    punto.ConfirmaYGraba();
}

TResultadoRegistro Envia(const TEnvio &e)
{
    const auto sobre = xml::Document::LoadFile(e.fichero);
    if (!sobre)
        return FalloRegistro(QStringLiteral("Error al cargar la factura XML."));
    net::Http http;
    QString certificado;
    if (e.emisor == Emisor::Propietario)
        CertificadoPropietario(e.codpropietario, certificado);
    else
        CertificadoVerifactu(certificado);
    if (const auto fallo = PreparaConexionAeat(http, certificado))
        return FalloRegistro(*fallo);
    http.SetTimeouts(SegundosEsperaAeat, SegundosEsperaAeat);
    const auto respuesta = http.PostXml(SistemaInformatico.link_verifactu, QString::fromUtf8(sobre->ToText(false)));
    if (!respuesta)
        return FalloRegistro(QStringLiteral("Fallo al conectar con HACIENDA . ") + http.LastErrorText());
    const QString cuerpo = respuesta->BodyText();
    if (cuerpo.contains(QStringLiteral("[4112]")) ||
        (e.emisor != Emisor::AnulacionHonorarios && cuerpo.toLower().contains(QStringLiteral("no autorizado"))))
        return FalloRegistro(QString::fromUtf8(TextoCertificadoIncorrecto));
    const QString fichero = RutaProgramaBase + (e.emisor == Emisor::AnulacionHonorarios ? QStringLiteral("/resultado.html")
                                                                                         : QStringLiteral("/resultado.xml"));
    {
        QFile f(fichero);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(respuesta->body);
    }
    if (respuesta->statusCode != 200)
        return FalloRegistro(QStringLiteral("Hacienda ha devuelto el siguiente error") + cuerpo);
    TResultadoRegistro resultado{false, {}, LeeRespuestaVerifactu(respuesta->body), fichero};
    // A page that is not the service's answer says nothing of the record: it stays as it was, to be
    // sent again.
    if (!resultado.respuesta.fallo.isEmpty())
        return FalloRegistro(resultado.respuesta.fallo + QStringLiteral(" (el registro sigue pendiente de envío)"));
    resultado.aceptado = RegistroAceptado(resultado.respuesta.estadoRegistro);
    try {
        Anota(e, EstadoTrasRespuesta(resultado.respuesta, e.movimiento), resultado.aceptado);
    } catch (const db::Error &error) {
        // Neither the state nor the chain row was kept: the invoice reads as before the submission.
        return FalloRegistro(QStringLiteral("La aeat ha respondido, pero su respuesta no se ha podido guardar: ") +
                             TextoError(error));
    }
    return resultado;
}

} // namespace

TResultadoRegistro EnviarRegistroPropietario(int codrecaudacion, const QString &codigoQr, const QString &huella,
                                             int codpropietario, const QString &movimiento, const QString &fecha,
                                             const QString &numero, const QString &emisor, const QString &fichero)
{
    return Envia({Emisor::Propietario, codrecaudacion, codpropietario, codigoQr, huella, movimiento, fecha, numero, emisor,
                  fichero});
}

TResultadoRegistro EnviarAltaHonorarios(int codfactura, const QString &codigoQr, const QString &huella,
                                        const QString &movimiento, const QString &fecha, const QString &numero,
                                        const QString &emisor, const QString &fichero)
{
    return Envia({Emisor::AltaHonorarios, codfactura, 0, codigoQr, huella, movimiento, fecha, numero, emisor, fichero});
}

TResultadoRegistro EnviarAnulacionHonorarios(int codfactura, const QString &codigoQr, const QString &huella,
                                             const QString &movimiento, const QString &fecha, const QString &numero,
                                             const QString &emisor, const QString &fichero)
{
    return Envia({Emisor::AnulacionHonorarios, codfactura, 0, codigoQr, huella, movimiento, fecha, numero, emisor, fichero});
}
