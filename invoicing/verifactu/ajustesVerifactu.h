#pragma once
// The readers of the VeriFactu settings: whether an owner sends his receipts and from when, the
// company's configuration, and the names of the certificates chosen for owners and for the company.
// They leave three program-wide values that the record builders and the invoice-control window read.

#include <QDate>
#include <QString>

#include "masterdata/propietarios/verifactuPropietario.h"

// The start date of the owner queried last by VerifactuActivoPropietario.
extern QDate VerifactuFechaInicioPropietario;
// The company's tax code: the first two characters of VERIFACTU.IMPUESTO, "01" when empty.
extern QString VerifactuImpuesto;
// The company's start date VERIFACTU.FECHAINICIO.
extern QDate VerifactuFechaInicio;

// True when the owner's VERIFACTU_ENTORNO is neither empty nor "no activado" (any case); sets
// VerifactuFechaInicioPropietario to his start date, the earliest date when he has none (and when
// there is no such owner).
bool VerifactuActivoPropietario(int codigoPropietario);
// True when VERIFACTU.EMPRESA_OBLIGADA is "S"; sets VerifactuImpuesto and VerifactuFechaInicio
// (an empty table: false, "01" and the earliest date).
bool LeerConfiguracionVerifactu();

// The owner's choice file: RutaDocumentos/CERTIFICADOS_PROPIETARIOS/<code><CodigoInstalacion>.ini.
QString FicheroCertificadoPropietario(int codigoPropietario);
// The company's for its fee invoices: RutaDocumentos/verifactuv.ini.
QString FicheroCertificadoVerifactu();

inline constexpr char TextoSinCertificado[] = "Debe seleccionar previamente el certificado digital";
// The name of the owner's certificate (the folder is made when missing), or empty after the message
// TextoSinCertificado (information, OK).
void CertificadoPropietario(int codigoPropietario, QString &certificado);
// The same for the company's VeriFactu certificate.
void CertificadoVerifactu(QString &certificado);
