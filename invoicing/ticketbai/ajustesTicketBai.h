#pragma once
// An owner's TicketBAI settings: its row of TICKETBAI and its settings file (the folder of the
// signed documents and the certificate that signs them), and the chain of an issuer on a device.

#include <optional>

#include <QDate>
#include <QString>

#include "invoicing/ticketbai/documentosTicketBai.h"

struct TAjustesTicketBai
{
    bool activado = false;
    QDate fechaInicio;
    QString diputacion;
    QString nifInteresado;
    QString nombreFiscal;
    QString epigrafe;
};
// The owner's row; nothing when it has none.
std::optional<TAjustesTicketBai> AjustesTicketBai(int codpropietario);

// Writes the owner's row (a new one numbered by COD_TICKETBAI) and commits: the NIF trimmed in upper
// case, the names trimmed.
void GrabaAjustesTicketBai(int codpropietario, const TAjustesTicketBai &ajustes);

// The settings file of an owner: RutaPrograma without its Catalan folder + "/ticketbai<code>.txt".
QString FicheroTicketBai(int codpropietario);

// What the settings file holds: line 2 the folder ("\" read as "/"), line 3 "CN = " and the
// certificate's name.
struct TFicheroTicketBai
{
    QString ruta;
    QString certificado;
};
TFicheroTicketBai LeeFicheroTicketBai(int codpropietario);
// Writes the settings file (line 1 the owner's code); false when it cannot be written.
bool GuardaFicheroTicketBai(int codpropietario, const TFicheroTicketBai &valores);

inline constexpr char TextoSinCertificadoTicketBai[] = "Debe seleccionar previamente el certificado";
inline constexpr char TextoSinRutaTicketBai[] = "Debe seleccionar previamente la ruta donde guardar los ficheros XML";
// The settings file read: true when both the certificate and the folder are known; otherwise the
// missing one is told (information, OK). RutaXmlTicketBai and CertificadoTicketBai hold them.
bool LeerConfiguracionTicketBai(int codpropietario);
extern QString RutaXmlTicketBai;
extern QString CertificadoTicketBai;

// The chain of `nif` on `dispositivo`: the last invoice accepted (recorded with its answer); none
// before the first.
std::optional<TEncadenamientoTicketBai> EncadenamientoTicketBai(const QString &nif, const QString &dispositivo);
