#pragma once
// The tax agency's identification check: does a tax identifier belong to a given name. The request
// goes with the certificate chosen for these checks (certificadov.ini in the program folder).

#include <QString>

class QByteArray;

// The request as written to "dni_enviado.xml": one element per line, the texts escaped.
QByteArray TextoConsultaNif(const QString &nif, const QString &nombre);

struct TRespuestaNif
{
    QString resultado;           // "IDENTIFICADO", "NO IDENTIFICADO"...
    QString nombre;              // the name registered for the identifier
    QString fallo;               // why the text is not the service's answer; empty when it is
};
// Reads the service's answer (any namespace prefixes).
TRespuestaNif LeeRespuestaNif(const QByteArray &respuesta);

// The certificate chosen for the checks: line 2 of certificadov.ini without "CN = "; empty, and no
// message, when there is no file.
void CertificadoConsultaNif(QString &certificado);
QString FicheroCertificadoConsultaNif();

// Asks the tax agency. On an answer, the service's result and the registered name; on any failure,
// told by its message, both empty. Callers take "identificado" (in lower case) as a match.
void ConsultarNifAeat(const QString &nif, const QString &nombre, QString &resultado, QString &nombreRegistrado);

// The caller's verdict on a result: true for a match.
bool NifIdentificado(const QString &resultado);
