#include "invoicing/verifactu/configuraVerifactu.h"

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "db/dataset.h"
#include "db/statements.h"

QStringList TextosObligada()
{
    return {QStringLiteral("Si, esta empresa es contribuyente del impuesto de Sociedades o Autónomo y tiene que aplicar el "
                           "reglamento VERI*FACTU de forma obligatoria en el inicio del plazo fijado por la aeat"),
            QStringLiteral("No, esta empresa no tiene que aplicar el Reglamento VERI*FACTU al estar fuera de su ámbito de "
                           "aplicación por:")};
}

QStringList TextosMotivoExencion()
{
    return {QStringLiteral("Estar ubicada fuera del territorio de aplicación"), QStringLiteral("Estar acogida al S.I.I."),
            QStringLiteral("Estar acogida a TicketBai/BATUZ"),
            QStringLiteral("Tener un acuerdo de no aplicación (Art. 5 RD 1007/2023)"),
            QStringLiteral("Ser una emprea de pruebas o formación")};
}

QStringList TextosTipoFactura()
{
    return {QStringLiteral("F1 Factura ( artículo 6 , 7.2 y 7.3 del RD 1619/2012 )"),
            QStringLiteral("F2 Factura simplificada y Factura sin identicar al destinatario artículo 6.1.d ) RD 1619/2012")};
}

QStringList TextosImpuesto()
{
    return {QStringLiteral("01 - IVA"), QStringLiteral("02 - IPSI ( Ceuta y Melilla )"), QStringLiteral("03 - IGIC ( Canarias )")};
}

std::optional<TRechazo> CompruebaConfiguracionVerifactu(const TConfiguracionVerifactu &c)
{
    if (c.obligada != QStringLiteral("S") && c.obligada != QStringLiteral("N"))
        return TRechazo{QStringLiteral("EMPRESA_OBLIGADA"),
                        QStringLiteral("Debe indicar si la empresa / autónomo está obligado a aplicar el reglamento VERIFACTU")};
    if (c.obligada == QStringLiteral("N") && c.motivo.trimmed().isEmpty())
        return TRechazo{QStringLiteral("MOTIVOEXENCION"), QStringLiteral("Debe indicar el motivo por el cual no está obligado a "
                                                                         "aplicar el reglamente VERIFACTU")};
    if (c.nombre.trimmed().isEmpty())
        return TRechazo{QStringLiteral("EMPRESA_NOMBRE"), QStringLiteral("Debe indicar el nombre fiscal de la empresa/autónomo")};
    if (c.cif.trimmed().isEmpty())
        return TRechazo{QStringLiteral("EMPRESA_CIF"), QStringLiteral("Debe indicar el cif de la empresa/autónomo")};
    if (c.impuesto.trimmed().isEmpty())
        return TRechazo{QStringLiteral("IMPUESTO"), QStringLiteral("Debe indicar el tipo de impuesto")};
    if (c.obligada == QStringLiteral("S") && (!c.inicio.isValid() || c.inicio < FechaInicioVerifactuMinima))
        return TRechazo{QStringLiteral("FECHAINICIO"), QStringLiteral("La fecha de inicio indicada es incorrecta")};
    return std::nullopt;
}

QString TipoFacturaDe(const QString &destipofactura)
{
    return destipofactura == TextosTipoFactura().first() ? QStringLiteral("F1") : QStringLiteral("F2");
}

void CopiaIdentidadEnEmpresa(const QString &nombre, const QString &cif)
{
    PuntoSalvado punto("IDENTIDAD_EMPRESA");
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("update empresa e set e.nombre =:nombre , e.cif =:cif"));
    q.ParamByName(QStringLiteral("nombre")) = nombre.left(LongitudNombreEmpresa).trimmed();
    q.ParamByName(QStringLiteral("cif")) = cif.trimmed();
    q.ExecSQL();
    punto.ConfirmaYGraba();
}

void BorraConfiguracionSinConfirmar()
{
    PuntoSalvado punto("CONFIGURACION_VERIFACTU");
    db::ExecSql(dm->datos, dm->transacion,
                QStringLiteral("DELETE FROM VERIFACTU WHERE EMPRESA_OBLIGADA IS NULL OR TRIM(EMPRESA_OBLIGADA) = '' "
                               "OR DISPOSITIVO IS NULL OR TRIM(DISPOSITIVO) = ''"));
    punto.ConfirmaYGraba();
}
