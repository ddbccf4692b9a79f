#include "invoicing/verifactu/ajustesVerifactu.h"

#include <QDir>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "invoicing/verifactu/eleccionCertificado.h"

QDate VerifactuFechaInicioPropietario = FechaVerifactuMinima;
QString VerifactuImpuesto = QStringLiteral("01");
QDate VerifactuFechaInicio = FechaVerifactuMinima;

namespace {

void NombreOAviso(const QString &fichero, QString &certificado)
{
    certificado = LeeNombreCertificado(fichero);
    if (certificado.isEmpty())
        MostrarMensaje(QString::fromUtf8(TextoSinCertificado), kInformacion, kBotonOk);
}

} // namespace

bool VerifactuActivoPropietario(int codigoPropietario)
{
    const TVerifactuPropietario v = LeeVerifactuPropietario(codigoPropietario);
    VerifactuFechaInicioPropietario = v.inicio;
    return v.activo;
}

bool LeerConfiguracionVerifactu()
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT EMPRESA_OBLIGADA, TIPOFACTURA, IMPUESTO, EMPRESA_CIF, EMPRESA_NOMBRE, FECHAINICIO "
                            "FROM VERIFACTU"));
    q.Open();
    VerifactuImpuesto = QStringLiteral("01");
    VerifactuFechaInicio = FechaVerifactuMinima;
    if (q.IsEmpty())
        return false;
    const QString impuesto = q.FieldByName(QStringLiteral("IMPUESTO")).AsString().trimmed();
    if (!impuesto.isEmpty())
        VerifactuImpuesto = impuesto.left(2);
    VerifactuFechaInicio = FechaVerifactu(q.FieldByName(QStringLiteral("FECHAINICIO")));
    return q.FieldByName(QStringLiteral("EMPRESA_OBLIGADA")).AsString().trimmed() == QStringLiteral("S");
}

QString FicheroCertificadoPropietario(int codigoPropietario)
{
    return RutaDocumentos + QStringLiteral("/CERTIFICADOS_PROPIETARIOS/") + QString::number(codigoPropietario) +
           CodigoInstalacion + QStringLiteral(".ini");
}

QString FicheroCertificadoVerifactu() { return RutaDocumentos + QStringLiteral("/verifactuv.ini"); }

void CertificadoPropietario(int codigoPropietario, QString &certificado)
{
    QDir().mkpath(RutaDocumentos + QStringLiteral("/CERTIFICADOS_PROPIETARIOS"));
    NombreOAviso(FicheroCertificadoPropietario(codigoPropietario), certificado);
}

void CertificadoVerifactu(QString &certificado) { NombreOAviso(FicheroCertificadoVerifactu(), certificado); }
