#include "core/arranque/instalacion.h"

#include <QSettings>

TConfiguracionInstalacion Instalacion;

QString FicheroInstalacion(const QString &rutaPrograma) { return rutaPrograma + QStringLiteral("/quorvante.ini"); }

TConfiguracionInstalacion LeeInstalacion(const QString &fichero)
{
    TConfiguracionInstalacion c;
    QSettings ini(fichero, QSettings::IniFormat);
    c.usuarioBaseDatos = ini.value(QStringLiteral("BaseDatos/Usuario"), c.usuarioBaseDatos).toString();
    c.claveBaseDatos = ini.value(QStringLiteral("BaseDatos/Clave")).toString();
    c.webProducto = ini.value(QStringLiteral("Web/Producto")).toString();
    c.webFacturaeValidar = ini.value(QStringLiteral("Web/FacturaeValidar")).toString();
    c.webFacturaePresentar = ini.value(QStringLiteral("Web/FacturaePresentar")).toString();
    c.textoProducto = ini.value(QStringLiteral("BarraEstado/Producto"), c.textoProducto).toString();
    c.textoSoporte = ini.value(QStringLiteral("BarraEstado/Soporte")).toString();
    return c;
}
