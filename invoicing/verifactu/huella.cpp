#include "invoicing/verifactu/huella.h"

#include <cstdlib>

#include <QCryptographicHash>
#include <QUrl>

#include "core/comun/importes.h"

QString CalcularHuella(const QString &texto)
{
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256).toHex().toUpper());
}

QString ImporteXml(double importe)
{
    const qint64 centimos = Centimos(importe);
    const qint64 absoluto = std::llabs(centimos);
    return QStringLiteral("%1%2.%3")
        .arg(centimos < 0 ? QStringLiteral("-") : QString())
        .arg(absoluto / 100)
        .arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

QString ImporteGeneral(double importe)
{
    const qint64 diezmilesimas = RedondeaDiezmilesimas(4, importe);
    const qint64 absoluto = std::llabs(diezmilesimas);
    QString texto = QString::number(absoluto / 10000);
    if (const qint64 fraccion = absoluto % 10000) {
        QString decimales = QStringLiteral("%1").arg(fraccion, 4, 10, QLatin1Char('0'));
        while (decimales.endsWith(QLatin1Char('0')))
            decimales.chop(1);
        texto += QLatin1Char('.') + decimales;
    }
    return diezmilesimas < 0 ? QLatin1Char('-') + texto : texto;
}

QString FechaXml(const QString &fecha) { return QString(fecha).replace(QLatin1Char('/'), QLatin1Char('-')); }

QString FechaRegistro(const QDate &fecha) { return fecha.toString(QStringLiteral("dd-MM-yyyy")); }

QString FechaHoraRegistro(const QDateTime &momento)
{
    const QDateTime local = momento.toLocalTime();
    const int desfase = local.offsetFromUtc();
    const int minutos = std::abs(desfase) / 60;
    return local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
           QStringLiteral("%1%2:%3")
               .arg(desfase < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(minutos / 60, 2, 10, QLatin1Char('0'))
               .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

QString TextoHuellaAlta(const QString &emisor, const QString &numero, const QString &fecha, const QString &tipoFactura,
                        double cuotaTotal, double importeTotal, const QString &huellaAnterior, const QString &generado)
{
    return QStringLiteral("IDEmisorFactura=%1&NumSerieFactura=%2&FechaExpedicionFactura=%3&TipoFactura=%4&CuotaTotal=%5"
                          "&ImporteTotal=%6&Huella=%7&FechaHoraHusoGenRegistro=%8")
        .arg(emisor, numero, fecha, tipoFactura, ImporteGeneral(cuotaTotal), ImporteGeneral(importeTotal),
             huellaAnterior.trimmed(), generado);
}

QString TextoHuellaAnulacion(const QString &emisor, const QString &numero, const QString &fecha,
                             const QString &huellaAnterior, const QString &generado)
{
    return QStringLiteral("IDEmisorFacturaAnulada=%1&NumSerieFacturaAnulada=%2&FechaExpedicionFacturaAnulada=%3"
                          "&Huella=%4&FechaHoraHusoGenRegistro=%5")
        .arg(emisor, numero, fecha, huellaAnterior.trimmed(), generado);
}

QString TextoQr(const QString &base, const QString &nif, const QString &numero, const QString &fecha, double importe)
{
    const auto valor = [](const QString &texto) { return QString::fromLatin1(QUrl::toPercentEncoding(texto)); };
    return base + QStringLiteral("?nif=") + valor(nif) + QStringLiteral("&numserie=") + valor(numero) +
           QStringLiteral("&fecha=") + valor(fecha) + QStringLiteral("&importe=") + valor(ImporteXml(importe));
}
