#include "invoicing/ajustesVerifactu.h"

#include <QDir>

#include "core/arranque/defines.h"
#include "core/arranque/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "invoicing/eleccionCertificado.h"

QDate VerifactuFechaInicioPropietario = FechaVerifactuMinima;
QString VerifactuImpuesto = QStringLiteral("01");
QDate VerifactuFechaInicio = FechaVerifactuMinima;

namespace {

QDate Dia(const db::Field &campo)
{
    const QDateTime fecha = campo.AsDateTime();
    return campo.IsNull() || !fecha.isValid() ? FechaVerifactuMinima : fecha.date();
}

void NombreOAviso(const QString &fichero, QString &certificado)
{
    certificado = LeeNombreCertificado(fichero);
    if (certificado.isEmpty())
        MostrarMensaje(QString::fromUtf8(TextoSinCertificado), 2, 4);
}

} // namespace

bool VerifactuActivoPropietario(int codigoPropietario)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT VERIFACTU_ENTORNO, VERIFACTU_FECHAINICIO FROM ALQ_PROPIETARIOS WHERE CODIGO = :codigo"));
    q.ParamByName(QStringLiteral("codigo")) = codigoPropietario;
    q.Open();
    if (q.IsEmpty()) {
        VerifactuFechaInicioPropietario = FechaVerifactuMinima;
        return false;
    }
    VerifactuFechaInicioPropietario = Dia(q.FieldByName(QStringLiteral("VERIFACTU_FECHAINICIO")));
    const QString entorno = q.FieldByName(QStringLiteral("VERIFACTU_ENTORNO")).AsString().trimmed().toLower();
    return !entorno.isEmpty() && entorno != QStringLiteral("no activado");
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
    VerifactuFechaInicio = Dia(q.FieldByName(QStringLiteral("FECHAINICIO")));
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
