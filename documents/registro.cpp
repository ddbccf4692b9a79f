#include "documents/registro.h"

#include <QApplication>
#include <QInputDialog>

#include "core/comun/errores.h"
#include "core/comun/umensajes.h"
#include "core/informes/imprimir.h"
#include "documents/agenda/uAgenda.h"
#include "documents/agenda/uConfiguraAgenda.h"
#include "documents/agenda/uRecordatorios.h"
#include "documents/cartas/uCircular.h"
#include "documents/cartas/uMailing.h"
#include "documents/cartas/uPlantillas.h"
#include "documents/contactos/uContactos.h"
#include "documents/correo/correo.h"
#include "documents/correo/uEnvioRecibos.h"
#include "documents/correo/uMail.h"
#include "documents/escaner/uEscaner.h"
#include "documents/etiquetas/uEtiquetas.h"
#include "documents/incidencias/uListadoGestiones.h"
#include "documents/incidencias/uTiposGestion.h"
#include "documents/informes/informePersonalizado.h"
#include "documents/listados/listadosRecibos.h"
#include "documents/listados/listadosRegistros.h"
#include "documents/revisiones/uRevisar.h"
#include "documents/revisiones/uTipoRevision.h"
#include "documents/sms/uEnvios.h"
#include "masterdata/comun/documentos.h"
#include "masterdata/comun/listados.h"
#include "masterdata/comun/paginas.h"
#include "masterdata/inmuebles/uInmuebles.h"
#include "receipts/remesas/uRemesa.h"

namespace {

// A command that opens a template's editor: failures (no such template, Writer missing) are shown.
bool EditaPlantilla(const QString &nombreCorto)
{
    try {
        EditaPlantillaInforme(nombreCorto);
        return true;
    } catch (const std::exception &e) {
        MuestraError(TextoError(e));
        return false;
    }
}

} // namespace

const std::vector<std::pair<QString, TAccionCinta>> &AccionesDocumentos()
{
    // Each window of the subsystem adds its entry routine here as it is built.
    static const std::vector<std::pair<QString, TAccionCinta>> acciones = {
        {"AbreContactos", AccionQueAbre(AbreContactos)},
        {"AbreControlGestiones", AccionQueAbre(AbreControlGestiones)},
        {"AbreEscaner", AccionQueAbre(AbreEscaner)},
        {"AbreTiposGestion", AccionQueAbre(AbreTiposGestion)},
        {"AbreTiposNotificacion", AccionQueAbre(AbreTiposNotificacion)},
        // Rent reviews.
        {"AbreCartaRevision", AccionQueAbre(AbreCartaRevision)},
        {"AbreRevisionRentas", AccionQueAbre(AbreRevisionRentas)},
        {"AbreTiposRevision", AccionQueAbre(AbreTiposRevision)},
        {"EnvioSMSFinca", AccionQueAbre(EnvioSMSFinca)},
        // Letters for many at once.
        {"AbreEnvioCartas", AccionQueAbre(AbreEnvioCartas)},
        {"AbreCircularPendientes", AccionQueAbre(AbreCircularPendientes)},
        {"AbreDisenoCirculares", AccionQueAbre(AbreDisenoCirculares)},
        {"AbrePlantillasContrato", AccionQueAbre(AbrePlantillasContrato)},
        // The agenda and its settings.
        {"AbreFicheroAgendas", AccionQueAbre(AbreFicheroAgendas)},
        {"AbreConfiguracionAgenda", AccionQueAbre(AbreConfiguracionAgenda)},
        {QStringLiteral("EditaPlantillaInforme"), EditaPlantilla},
        {QStringLiteral("ImprimeEtiquetasInquilinos"), AccionQueAbre(ImprimeEtiquetasInquilinos)},
        {QStringLiteral("ImprimeEtiquetasPropietarios"), AccionQueAbre(ImprimeEtiquetasPropietarios)},
        {"NuevoCorreo", AccionQueAbre(NuevoCorreo)},
        {"ListadoFincas", AccionQueAbre(ListadoFincas)},
        {"ListadoInmuebles", AccionQueAbre(ListadoInmuebles)},
        {"ListadoInquilinos", AccionQueAbre(ListadoInquilinos)},
        {"ListadoPropietarios", AccionQueAbre(ListadoPropietarios)},
        {"ListadoPropietariosFincas", AccionQueAbre(ListadoPropietariosFincas)},
        {"ListadoDomiciliados", AccionQueAbre(ListadoDomiciliados)},
        {"ListadoConceptos", AccionQueAbre(ListadoConceptos)},
        {"ListadoVacios", AccionQueAbre(ListadoVacios)},
        {"ListadoFianzas", AccionQueAbre(ListadoFianzas)},
        {"ListadoContratosVencidos", AccionQueAbre(ListadoContratosVencidos)},
        {"ListadoRentasPendientes", AccionQueAbre(ListadoRentasPendientes)},
        {"ListadoRecibos", AccionQueAbre(ListadoRecibos)},
        {"ListadoPendientes", AccionQueAbre(ListadoPendientes)},
        {"ListadoBajas", AccionQueAbre(ListadoBajas)},
        {"ListadoConceptosAgrupados", AccionQueAbre(ListadoConceptosAgrupados)},
        {"ListadoRecibosCobrados", AccionQueAbre(ListadoRecibosCobrados)},
        {"ListadoHonorarios", AccionQueAbre(ListadoHonorarios)},
    };
    return acciones;
}

namespace {

// An account's password asked once on a workstation whose secret service does not know it yet.
std::optional<QString> PreguntaContrasena(const TCuentaCorreo &cuenta)
{
    bool ok = false;
    const QString clave = QInputDialog::getText(QApplication::activeWindow(), QStringLiteral("Contraseña de la cuenta"),
                                                QStringLiteral("Contraseña de %1 para %2:").arg(cuenta.usuario, cuenta.servidorSal),
                                                QLineEdit::Password, {}, &ok);
    if (!ok || clave.isEmpty())
        return std::nullopt;
    return clave;
}

void RegistraCorreo()
{
    EstablecePideContrasena(PreguntaContrasena);
    // The composer's address-book buttons pick tenants and owners with e-mail.
    const auto selector = [](void (*selecciona)(QStringList &)) {
        return [selecciona] {
            QStringList lista;
            selecciona(lista);
            return lista;
        };
    };
    EstableceSelectoresCorreo(selector(SeleccionaInquilinosConCorreo), selector(SeleccionaPropietariosConCorreo));
    RegistraServicio(ServicioCorreoADestinatario, &CorreoADestinatario);
    RegistraServicio(ServicioCorreoConAdjunto, &CorreoConAdjunto);
    RegistraServicio(ServicioEnviaRecibosMail, &EnviaRecibosMail);
}

} // namespace

void RegistraDocumentos()
{
    for (const auto &[nombre, accion] : AccionesDocumentos())
        RegistraAccionCinta(nombre, accion);
    // The documents pages of every register, the expenses and the incidents scan through it.
    RegistraServicio(ServicioEscaneaDocumento, &EscaneaDocumento);
    RegistraServicio(ServicioImprimeContrato, &ImprimeContratoInmueble);
    ArrancaRecordatorios();
    RegistraCorreo();
    // The registers' own print buttons.
    RegistraServicio(ServicioListadoFincas, &ListadoFincas);
    RegistraServicio(ServicioListadoPropietarios, &ListadoPropietarios);
    RegistraServicio(ServicioListadoInquilinos, &ListadoInquilinos);
    RegistraServicio(ServicioImprimeConceptosFinca, &ImprimeConceptosFinca);
}
