#include "invoicing/verifactu/comprobarEnvio.h"

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "invoicing/verifactu/ajustesVerifactu.h"
#include "invoicing/verifactu/verifactuRecibos.h"

bool ComprobarEnvioVerifactu(int codrecaudacion)
{
    db::Dataset q(dm->datos, dm->transacion);
    // A settled receipt whose current row is gone is read from its settled copy.
    bool liquidado = false;
    for (const char *tabla : {"ALQ_VOLUNTA", "LIQUIDACION_ALQ_VOLUNTA"}) {
        q.Close();
        q.SetSQL(QStringLiteral("SELECT CODPROPIETARIO, VERIFACTU_ESTADO, FECHAEMISION, ULTFACTURA FROM %1 "
                                "WHERE CODRECAUDACION = :codigo").arg(QLatin1String(tabla)));
        q.ParamByName(QStringLiteral("codigo")) = codrecaudacion;
        q.Open();
        if (!q.IsEmpty())
            break;
        liquidado = true;
    }
    if (q.IsEmpty())
        return false;
    const int propietario = q.FieldByName(QStringLiteral("CODPROPIETARIO")).AsInteger();
    if (!VerifactuActivoPropietario(propietario))
        return true;
    // Exact, case-sensitive states: anything else is sent (again).
    const QString estado = q.FieldByName(QStringLiteral("VERIFACTU_ESTADO")).AsString().trimmed();
    if (estado == QStringLiteral("correcto") || estado == QStringLiteral("No obligado"))
        return true;
    // Accepted with errors is in the owner's chain already: sending it again would only add a
    // correction at every print.
    if (estado == QStringLiteral("aceptadoconerrores"))
        return true;
    // An annulled invoice no longer exists for the tax agency: printing it must not register it anew.
    if (estado == QStringLiteral("anulada")) {
        MostrarMensaje(QStringLiteral("La factura ha sido anulada en la aeat mediante verifactu: no se puede imprimir"), kInformacion, kBotonOk);
        return false;
    }
    // A receipt issued before the owner's start date is not registered, so it needs no certificate.
    if (q.FieldByName(QStringLiteral("FECHAEMISION")).AsDateTime().date() < VerifactuFechaInicioPropietario)
        return true;
    // Records are built from the current receipt: a settled one can no longer be registered.
    if (liquidado) {
        MostrarMensaje(QStringLiteral("El recibo liquidado no está registrado en la aeat mediante verifactu y ya no se "
                                      "puede registrar: no se puede imprimir"),
                       kInformacion, kBotonOk);
        return false;
    }
    QString certificado;
    CertificadoPropietario(propietario, certificado);
    if (certificado.isEmpty()) {
        MostrarMensaje(QStringLiteral("No esta configurado el sistema verifactu para este propietario , debe ir a la pantalla "
                                      "de propietarios y configurar los datos de VeriFactu"),
                       kInformacion, kBotonOk);
        return false;
    }
    // Without a number of its own it would be sent under its series' prefix alone.
    if (q.FieldByName(QStringLiteral("ULTFACTURA")).AsString().trimmed().isEmpty()) {
        MostrarMensaje(QString::fromUtf8(TextoReciboSinNumero), kInformacion, kBotonOk);
        return false;
    }
    if (AltaReciboVerifactu(codrecaudacion, 0))
        return true;
    MostrarMensaje(QStringLiteral("Se ha producido un error al enviar la factura a la aeat"), kInformacion, kBotonOk);
    return false;
}
