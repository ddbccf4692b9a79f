#pragma once
// Posting a prepared VeriFactu envelope to the tax agency with the issuer's certificate, reading
// its answer, and writing the invoice's state with its chain row in one step.

#include <QByteArray>
#include <QString>

// The limit of one exchange with the service, in seconds (connection included).
extern int SegundosEsperaAeat;

// What the service answered to one record.
struct TRespuestaVerifactu
{
    QString estadoEnvio;         // EstadoEnvio
    QString estadoRegistro;      // RespuestaLinea/EstadoRegistro of the first line
    QString codigoError;         // RespuestaLinea/CodigoErrorRegistro
    QString descripcion;         // DescripcionErrorRegistro, or the SOAP fault's text when there is one
};
// Reads an answer body of status 200 (any namespace prefixes); a text that is not XML reads empty.
TRespuestaVerifactu LeeRespuestaVerifactu(const QByteArray &cuerpo);
// The invoice's state after that answer to a record of kind `movimiento`.
QString EstadoTrasRespuesta(const TRespuestaVerifactu &respuesta, const QString &movimiento);
// Whether the record entered the chain: "Correcto" or "AceptadoConErrores".
bool RegistroAceptado(const QString &estadoRegistro);

// True when the file exists and holds the service's certificate verification error.
bool ErrorCertificadoEnRespuesta(const QString &fichero);

// The receipt's record in `fichero`, sent with the owner's certificate. True when the service
// accepted it and its chain row was stored; every failure has been told.
bool EnviarRegistroPropietario(int codrecaudacion, const QString &codigoQr, const QString &huella, int codpropietario,
                               const QString &movimiento, const QString &fecha, const QString &numero,
                               const QString &emisor, const QString &fichero);
// A fee invoice's registration or correction, with the company's VeriFactu certificate. The
// result, unlike the receipt's, reaches no caller of the system; it is given for the tests.
bool EnviarAltaHonorarios(int codfactura, const QString &codigoQr, const QString &huella, const QString &movimiento,
                          const QString &fecha, const QString &numero, const QString &emisor, const QString &fichero);
bool EnviarAnulacionHonorarios(int codfactura, const QString &codigoQr, const QString &huella, const QString &movimiento,
                               const QString &fecha, const QString &numero, const QString &emisor, const QString &fichero);
