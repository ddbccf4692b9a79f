#include "invoicing/verifactu/eleccionCertificado.h"

#include <QFile>
#include <QSaveFile>

#include "core/base/defines.h"

QString TextoCertificado(const QString &nombre) { return QString::fromUtf8(PrefijoCertificado) + nombre; }

QString LeeNombreCertificado(const QString &fichero)
{
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    f.readLine();                // the position: not used
    QString nombre = QString::fromUtf8(f.readLine());
    return nombre.remove(QString::fromUtf8(PrefijoCertificado)).trimmed();
}

int PosicionCertificado(const QString &fichero, const QStringList &lista)
{
    const QString nombre = LeeNombreCertificado(fichero);
    if (nombre.isEmpty())
        return -1;
    for (int i = 0; i < lista.size(); ++i) {
        QString enLista = lista[i];
        if (enLista.remove(QString::fromUtf8(PrefijoCertificado)).trimmed() == nombre)
            return i;
    }
    return -1;
}

std::optional<QString> EscribeEleccionCertificado(const QString &fichero, int posicion, const QString &texto)
{
    QSaveFile f(fichero);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return QStringLiteral("No se puede escribir el fichero %1: %2").arg(Entrecomillado(fichero), f.errorString());
    f.write((QString::number(posicion) + QLatin1Char('\n') + texto + QLatin1Char('\n')).toUtf8());
    if (!f.commit())
        return QStringLiteral("No se puede escribir el fichero %1: %2").arg(Entrecomillado(fichero), f.errorString());
    return std::nullopt;
}
