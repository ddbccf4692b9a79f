#pragma once
// What receipts ask of invoicing, which is built above them: invoicing registers these at start-up
// (RegistraFacturacion). While one is missing, the button that needs it is disabled, and a print
// that needs the VeriFactu check refuses rather than print a receipt that was never registered.

#include <QString>

#include "core/base/servicios.h"

// May this receipt be printed or exported, given its owner's VeriFactu obligations; when not, the
// user has been told why.
inline constexpr TServicio<bool(int codrecaudacion)> ServicioComprobarEnvioVerifactu{"ComprobarEnvioVerifactu"};
// Whether the company is bound to VeriFactu (VERIFACTU.EMPRESA_OBLIGADA).
inline constexpr TServicio<bool()> ServicioEmpresaObligadaVerifactu{"EmpresaObligadaVerifactu"};
// The name of the owner's certificate; empty after telling the user none is chosen.
inline constexpr TServicio<QString(int codpropietario)> ServicioCertificadoPropietario{"CertificadoPropietario"};
// Sends the receipt's registration and shows what became of it; true when accepted.
inline constexpr TServicio<bool(int codrecaudacion)> ServicioAltaReciboVerifactu{"AltaReciboVerifactu"};
// Shows what the tax agency holds for the receipt, with its annulment.
inline constexpr TServicio<void(int codrecaudacion, int codpropietario)> ServicioVerEstadoVerifactu{
    "VerEstadoVerifactu"};

inline constexpr char TextoVerifactuNoDisponible[] =
    "El propietario del recibo usa verifactu y el registro en la aeat no está disponible: no se puede imprimir";

// The check every receipt print and PDF export asks first: invoicing's when registered. Without it
// a receipt of an owner who uses VeriFactu is refused with TextoVerifactuNoDisponible, and one that
// does not exist is refused silently; the others may be printed.
bool PermiteImprimirRecibo(int codrecaudacion);
