#include "core/arranque/configuracion.h"

#include "core/base/defines.h"

const std::vector<TOpcionConfiguracion> &OpcionesConfiguracion()
{
    static const std::vector<TOpcionConfiguracion> opciones = {
        {QStringLiteral("Localizar las fincas por código"), QStringLiteral("BUSQUEDA_FINCA_CODIGO")},
        {QStringLiteral("Localizar los propietarios por código"), QStringLiteral("BUSQUEDA_PROPIETARIO_CODIGO")},
        {QStringLiteral("Generar factura a todos los inmuebles"), QStringLiteral("FACTURA_PISOS")},
        {QStringLiteral("Imprimir la cuenta bancaria completa en el recibo"), QStringLiteral("IMPRIMIR_20DIGITOS")},
        {QStringLiteral("Arrastrar el saldo en las liquidaciones"), QStringLiteral("ARRASTRAR_SALDOS")},
        {QStringLiteral("Solicitar una clave para eliminar inmuebles"), QStringLiteral("CLAVE_ELIMINAR")},
        {QStringLiteral("Enviar los email con la utilidad de quorvante"), QStringLiteral("MAIL_PROGRAMA")},
        {QStringLiteral("Compartir la documentación adjunta en red"), QStringLiteral("DOCU_RED")},
        {QStringLiteral("Generar factura de honorarios aunque no tengan importe"), QStringLiteral("HONORARIOS_SIN_IMPORTE")},
        {QStringLiteral("Imprimir los conceptos en los recibos por orden de código "), QStringLiteral("RECIBOS_POR_CODIGO")},
        {QStringLiteral("Quitar lectura activa de los consumos cuando se generen los recibos"),
         QStringLiteral("DESENGANCHAR_LECTURAS")},
        {QStringLiteral("Incluir en los recibos los conceptos sin importe"), QStringLiteral("CONCEPTOSCERO")},
    };
    return opciones;
}

const QStringList &ColumnasOcultasConfiguracion()
{
    static const QStringList columnas = {QStringLiteral("ULTACTUALIZACION"), QStringLiteral("DIASACTUALIZACION"),
                                         QStringLiteral("ACTUALIZA_AUTOMATICA"), QStringLiteral("NORMA_SEPA")};
    return columnas;
}

namespace {

QStringList ColumnasEscritas()
{
    QStringList columnas;
    for (const auto &o : OpcionesConfiguracion())
        columnas << o.columna;
    columnas << QStringLiteral("FACTURA_PREFIJO") << ColumnasOcultasConfiguracion();
    return columnas;
}

} // namespace

QString SentenciaLecturaConfiguracion() { return QStringLiteral("SELECT * FROM CONFIGURACION"); }

QString SentenciaModificacionConfiguracion()
{
    QStringList asignaciones;
    for (const QString &c : ColumnasEscritas())
        asignaciones << c + QStringLiteral(" = :") + c;
    return QStringLiteral("UPDATE CONFIGURACION SET ") + asignaciones.join(QStringLiteral(", "));
}

QString SentenciaAltaConfiguracion()
{
    // The hidden columns are left to their defaults (NORMA_SEPA 'S', DIASACTUALIZACION 0), not NULL.
    QStringList columnas = ColumnasEscritas();
    for (const QString &c : ColumnasOcultasConfiguracion())
        columnas.removeAll(c);
    return QStringLiteral("INSERT INTO CONFIGURACION (") + columnas.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (:") + columnas.join(QStringLiteral(", :")) + QLatin1Char(')');
}

QString ValorOpcion(bool marcada) { return marcada ? QStringLiteral("S") : QStringLiteral("N"); }

bool OpcionMarcada(const QString &valor) { return valor.trimmed() == QLatin1String("S"); }

QString PrefijoFactura(const QString &texto) { return texto.toUpper().left(3); }

void AplicaDocumentacionEnRed(bool enRed) { RutaDocumentos = enRed ? RutaDocumentosRed : RutaPrograma; }
