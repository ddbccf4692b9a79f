#include "core/base/instalacion.h"

#include <algorithm>
#include <map>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "core/base/defines.h"

TConfiguracionInstalacion Instalacion;

namespace {

QString Valor(const QString &texto)
{
    const QString valor = texto.trimmed();
    if (valor.size() >= 2 && valor.startsWith(QLatin1Char('"')) && valor.endsWith(QLatin1Char('"')))
        return valor.mid(1, valor.size() - 2);
    return valor;
}

QString Clave(const QString &seccion, const QString &clave)
{
    return (seccion + QLatin1Char('/') + clave).toLower();
}

} // namespace

QString FicheroInstalacion(const QString &rutaPrograma) { return rutaPrograma + QStringLiteral("/quorvante.ini"); }

std::optional<QString> LeeInstalacion(const QString &fichero, TConfiguracionInstalacion &configuracion)
{
    if (!QFileInfo::exists(fichero))
        return std::nullopt;
    QFile ini(fichero);
    const auto error = [&](const QString &causa) {
        return QStringLiteral("No se puede leer el fichero de configuración de la instalación %1: %2.")
            .arg(Entrecomillado(fichero), causa);
    };
    if (!ini.open(QIODevice::ReadOnly))
        return error(CausaLectura(ini));
    const QByteArray bytes = ini.readAll();
    if (ini.error() != QFileDevice::NoError)
        return error(ini.errorString());

    QString texto = QString::fromUtf8(bytes);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    std::map<QString, QString> valores;
    QString seccion;
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lineas.size(); ++n) {
        const QString linea = lineas[n].trimmed();
        if (linea.isEmpty() || linea.startsWith(QLatin1Char(';')) || linea.startsWith(QLatin1Char('#')))
            continue;
        if (linea.startsWith(QLatin1Char('[')) && linea.endsWith(QLatin1Char(']'))) {
            seccion = linea.mid(1, linea.size() - 2).trimmed();
            continue;
        }
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        // The line itself is not shown: it may hold the password.
        if (igual <= 0)
            return error(QStringLiteral("la línea %1 no es ni una sección ([Sección]) ni un valor (Clave=valor)")
                             .arg(n + 1));
        valores[Clave(seccion, linea.left(igual).trimmed())] = Valor(linea.mid(igual + 1));
    }

    const auto lee = [&](const char *clave, QString &destino) {
        const auto it = valores.find(QString::fromLatin1(clave).toLower());
        if (it != valores.end())
            destino = it->second;
    };
    // Only a file read to its end, with every value usable, changes the settings.
    TConfiguracionInstalacion leido = configuracion;
    lee("BaseDatos/Usuario", leido.usuarioBaseDatos);
    lee("BaseDatos/Clave", leido.claveBaseDatos);
    lee("Web/Producto", leido.webProducto);
    lee("Web/FacturaeValidar", leido.webFacturaeValidar);
    lee("Web/FacturaePresentar", leido.webFacturaePresentar);
    lee("Web/CodigosIne", leido.webCodigosIne);
    lee("BarraEstado/Producto", leido.textoProducto);
    lee("BarraEstado/Soporte", leido.textoSoporte);
    lee("Aeat/ConsultaNif", leido.webConsultaNif);
    lee("Aeat/EspacioConsultaNif", leido.espacioConsultaNif);
    lee("Aeat/CertificadosRaiz", leido.certificadosRaiz);
    lee("Aeat/NifDesarrollador", leido.nifDesarrollador);
    lee("Aeat/Modelo111Impresion", leido.webModelo111Impresion);
    lee("Aeat/Modelo111Envio", leido.webModelo111Envio);
    lee("Aeat/Web", leido.webAeat);
    lee("Aeat/Modelo303", leido.webModelo303);
    TRegistroSistemaInformatico &sistema = leido.sistemaInformatico;
    lee("Verifactu/NombreRazon", sistema.NombreRazon);
    lee("Verifactu/Nif", sistema.nif);
    lee("Verifactu/NombreSistemaInformatico", sistema.NombreSistemaInformatico);
    lee("Verifactu/IdSistemaInformatico", sistema.IdSistemaInformatico);
    lee("Verifactu/Version", sistema.Version);
    lee("Verifactu/NumeroInstalacion", sistema.NumeroInstalacion);
    lee("Verifactu/TipoUsoPosibleSoloVerifactu", sistema.TipoUsoPosibleSoloVerifactu);
    lee("Verifactu/TipoUsoPosibleMultiOT", sistema.TipoUsoPosibleMultiOT);
    lee("Verifactu/IndicadorMultiplesOT", sistema.IndicadorMultiplesOT);
    lee("Verifactu/CodigoQr", sistema.codigoqr);
    lee("Verifactu/Envio", sistema.link_verifactu);
    lee("TicketBai/Licencia", leido.identidadSoftwareTicketBai.licencia);
    lee("TicketBai/NifDesarrollador", leido.identidadSoftwareTicketBai.nifDesarrollador);
    lee("TicketBai/NombreSoftware", leido.identidadSoftwareTicketBai.nombre);
    lee("TicketBai/Version", leido.identidadSoftwareTicketBai.version);
    lee("TicketBai/PortalBizkaia", leido.direccionesTicketBai.portalBizkaia);
    lee("TicketBai/QrGipuzkoa", leido.direccionesTicketBai.qrGipuzkoa);
    lee("TicketBai/QrAraba", leido.direccionesTicketBai.qrAraba);
    lee("TicketBai/QrBizkaia", leido.direccionesTicketBai.qrBizkaia);
    lee("TicketBai/EnvioGipuzkoa", leido.direccionesTicketBai.envioGipuzkoa);
    lee("TicketBai/EnvioAraba", leido.direccionesTicketBai.envioAraba);
    lee("TicketBai/EnvioBizkaia", leido.direccionesTicketBai.envioBizkaia);
    const auto palabra = valores.find(QStringLiteral("borrado/palabra"));
    if (palabra != valores.end()) {
        // The box upper-cases what is typed: a word it cannot take would make every guarded delete
        // impossible.
        const QString escrita = palabra->second.toUpper();
        const bool valida = !escrita.isEmpty() && escrita.size() <= LongitudPalabraBorrado &&
                            std::all_of(escrita.begin(), escrita.end(), [](QChar c) { return c.isLetterOrNumber(); });
        if (!valida)
            return error(QStringLiteral("la palabra de acceso para borrar ([Borrado] Palabra) debe tener de 1 a %1 "
                                        "letras o cifras")
                             .arg(LongitudPalabraBorrado));
        leido.palabraBorrado = escrita;
    }
    configuracion = leido;
    return std::nullopt;
}
