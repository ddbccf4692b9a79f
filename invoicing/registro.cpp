#include "invoicing/registro.h"

#include <QDir>

#include "core/base/defines.h"
#include "core/arranque/principal.h"
#include "invoicing/facturae/facturae.h"
#include "invoicing/honorarios/honorarios.h"
#include "invoicing/honorarios/uHonorarios.h"
#include "invoicing/series/series.h"
#include "invoicing/series/uAnoContable.h"
#include "invoicing/ticketbai/uAjustesTicketBai.h"
#include "invoicing/ticketbai/uTicketBai.h"
#include "invoicing/verifactu/ajustesVerifactu.h"
#include "invoicing/verifactu/certificados.h"
#include "invoicing/verifactu/comprobarEnvio.h"
#include "invoicing/verifactu/consultaNif.h"
#include "invoicing/verifactu/eleccionCertificado.h"
#include "invoicing/verifactu/uCertificadoDni.h"
#include "invoicing/verifactu/uConfiguraVerifactu.h"
#include "invoicing/verifactu/uVerQr.h"
#include "invoicing/verifactu/verifactuRecibos.h"
#include "masterdata/comun/facturacion.h"
#include "masterdata/comun/recibosPagina.h"
#include "masterdata/fincas/fincas.h"
#include "receipts/comun/serviciosFacturacion.h"

void RegistraVerifactuRecibos()
{
    RegistraServicio(ServicioComprobarEnvioVerifactu, ComprobarEnvioVerifactu);
    RegistraServicio(ServicioEmpresaObligadaVerifactu, LeerConfiguracionVerifactu);
    RegistraServicio(ServicioCertificadoPropietario, [](int codpropietario) {
        QString certificado;
        CertificadoPropietario(codpropietario, certificado);
        return certificado;
    });
    RegistraServicio(ServicioAltaReciboVerifactu, [](int codrecaudacion) { return AltaReciboVerifactu(codrecaudacion); });
    RegistraServicio(ServicioVerEstadoVerifactu, VerEstadoVerifactu);
}

void RegistraFacturacion()
{
    RegistraAccionCinta(QStringLiteral("ConfiguraCertificado"), AccionQueAbre(ConfiguraCertificado));
    RegistraAccionCinta(QStringLiteral("ConfiguraVerifactu"), AccionQueAbre(ConfiguraVerifactu));
    RegistraAccionCinta(QStringLiteral("AbreAnoContable"), AccionQueAbre(AbreAnoContable));
    RegistraAccionCinta(QStringLiteral("AbreEnvioTicketBai"), AccionQueAbre(AbreEnvioTicketBai));
    RegistraAccionCinta(QStringLiteral("AbreHonorarios"), AccionQueAbre(AbreHonorarios));
    RegistraAccionCinta(QStringLiteral("AbreSeriesFacturacion"), AccionQueAbre(AbreSeriesFacturacion));
    RegistraAccionCinta(QStringLiteral("AbreTiposIva"), AccionQueAbre(AbreTiposIva));
    RegistraServicio(ServicioListarCertificados, ListarCertificados);
    RegistraServicio(ServicioGeneraFacturae, GeneraFacturae);
    RegistraServicio(ServicioImprimeLiquidacionHonorarios, ImprimeLiquidacionHonorarios);
    RegistraServicio(ServicioImprimeFacturaHonorarios, ImprimeFacturaHonorarios);
    RegistraServicio(ServicioConsultarNifAeat, ConsultarNifAeat);
    RegistraServicio(ServicioConfiguraCertificado, ConfiguraCertificado);
    RegistraServicio(ServicioAjustesTicketBai, EditaAjustesTicketBai);
    RegistraServicio(ServicioImportaCertificado, ImportaCertificadoElegido);
    RegistraServicio(ServicioPosicionCertificadoPropietario, [](int codigo, const QStringList &lista) {
        return PosicionCertificado(FicheroCertificadoPropietario(codigo), lista);
    });
    RegistraServicio(ServicioGrabaCertificadoPropietario, [](int codigo, int posicion, const QString &texto) {
        QDir().mkpath(RutaDocumentos + QStringLiteral("/CERTIFICADOS_PROPIETARIOS"));
        return EscribeEleccionCertificado(FicheroCertificadoPropietario(codigo), posicion, texto).value_or(QString());
    });
    RegistraVerifactuRecibos();
}
