#pragma once
// Attached documents of tenants, units, buildings, supplier contracts, incidents and expenses: one
// folder per record under RutaDocumentos/ARCHIVOS, and the folder is the only list of them. Folder names, making the folders,
// copying a file in and what keeps every name inside the record's folder; no widgets (the documents
// page over these is masterdata/comun/uDocumentos.h).

#include <functional>
#include <optional>

#include <QString>

#include "core/base/servicios.h"

enum class TTipoDocumentos { Inquilinos, Inmuebles, Fincas, ContratosProveedor, Gestiones, Gastos };

// The record whose documents are meant: its code and, for a supplier contract or an incident, its
// building's.
struct TClaveDocumentos
{
    int codigo = 0;
    int codigoFinca = 0;
};

// The texts of a kind's documents page.
struct TTextosDocumentos
{
    QString pagina;              // the caption of the page the window puts the documents on
    QString titulo;              // the heading at rest; a record shown adds its description after a blank
    QString explicacion;
    QString copiar, ayudaCopiar;
    QString refrescar, ayudaRefrescar;
};
const TTextosDocumentos &TextosDocumentos(TTipoDocumentos tipo);

// A code as a folder name writes it: zero-padded to 4 characters up to 9999, to 6 for 5 or 6 digits,
// and its own digits beyond. Never cut: two codes never share a name.
QString CodigoCarpeta(int codigo);
// The record's folder within its kind's: "0007"; "0015-0003" for contract (or incident) 3 of building
// 15; an expense's code zero-filled to 7 digits ("0000042").
QString NombreCarpeta(TTipoDocumentos tipo, const TClaveDocumentos &clave);
// RutaDocumentos + "/ARCHIVOS/" + the kind's folder (INQUILINOS, INMUEBLES, FINCAS, CONTRATOS_PENDARIL,
// GESTIONES, GASTOS_PENDARIL).
QString CarpetaTipo(TTipoDocumentos tipo);
// The record's folder: CarpetaTipo + "/" + NombreCarpeta.
QString CarpetaDocumentos(TTipoDocumentos tipo, const TClaveDocumentos &clave);

// Makes ARCHIVOS, the kind's folder and the record's, those that are missing. On a failure the
// Spanish text to show, and the folders this call made are taken away again.
std::optional<QString> CreaEspacioCompartido(TTipoDocumentos tipo, const TClaveDocumentos &clave);

// Refuses a document name that would not name a file right inside the folder it is joined to: empty,
// "." or "..", or holding a "/" (an absolute path or another folder) or a NUL character.
std::optional<QString> CompruebaNombreDocumento(const QString &nombre);

// Copies the file `origen` into the existing folder `carpeta` under `nombre` (empty: the source's
// own name). Nothing is ever overwritten, nor written through a link: a name already in the folder,
// a link among them, is refused, and so is a record folder that is itself a link. On any failure
// (the source unreadable, the folder missing, a write refused or cut short) the Spanish text to
// show, and no part of the copy is left behind.
std::optional<QString> CopiaDocumento(const QString &origen, const QString &carpeta, const QString &nombre = {});

// A name for `nombre` that no entry of `carpeta` has: the name itself when free, else the name with
// " (2)", " (3)"... before its extension.
QString NombreLibre(const QString &carpeta, const QString &nombre);

// True when the entry `ruta` of the folder lies in it once its links are followed: a link out of the
// record's folder is never opened.
bool DentroDeCarpeta(const QString &carpeta, const QString &ruta);

// The scanning window, its save dialog opening in the record's folder given: the full path of the
// PDF the user saved, empty when nothing was saved. Registered at start-up by the scanning
// subsystem; until then the documents pages cannot scan.
inline constexpr TServicio<QString(const QString &carpeta)> ServicioEscaneaDocumento{"EscaneaDocumento"};
