#include "masterdata/empresa/identificacion.h"

#include "core/comun/nif.h"
#include "core/comun/umensajes.h"
#include "db/field.h"
#include "masterdata/comun/facturacion.h"

void CompletaNifEn(db::Field &campo, const QString &texto)
{
    const TNifCompletado completado = CompletaNif(texto);
    if (completado.nif != campo.AsString())
        campo = completado.nif;
    if (!completado.aviso.isEmpty())
        MostrarMensaje(completado.aviso, kAtencion, kBotonOk);
}

void ConsultaNifEnAeat(const QString &nif, const QString &nombre)
{
    const auto consulta = Servicio(ServicioConsultarNifAeat);
    if (!consulta)
        return;
    QString resultado, registrado;
    consulta(nif, nombre, resultado, registrado);
    if (resultado.isEmpty()) {
        MostrarMensaje(QStringLiteral("Debe seleccionar un certificado digital válido para realizar las comprobaciones "
                                      "en la aeat"),
                       kError, kBotonOk);
        if (const auto configura = Servicio(ServicioConfiguraCertificado))
            configura();
    } else if (resultado.toLower() == QLatin1String("identificado")) {
        MostrarMensaje(QStringLiteral("El dni/cif consta en la aeat a nombre de ") + registrado, kInformacion, kBotonOk);
    } else {
        MostrarMensaje(QStringLiteral("En la aeat no consta ese dni para ese nombre, revise los datos"), kInformacion, kBotonOk);
    }
}
