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
        MostrarMensaje(completado.aviso, 0, 4);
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
                       1, 4);
        if (const auto configura = Servicio(ServicioConfiguraCertificado))
            configura();
    } else if (resultado.toLower() == QLatin1String("identificado")) {
        MostrarMensaje(QStringLiteral("El dni/cif consta en la aeat a nombre de ") + registrado, 2, 4);
    } else {
        MostrarMensaje(QStringLiteral("En la aeat no consta ese dni para ese nombre, revise los datos"), 2, 4);
    }
}
