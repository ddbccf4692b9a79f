#include "settlements/envio/envioLiquidaciones.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "core/arranque/moduloDatos.h"
#include "core/comun/textos.h"
#include "core/comun/umensajes.h"
#include "db/dataset.h"
#include "db/statements.h"
#include "documents/correo/uMail.h"
#include "invoicing/honorarios/honorarios.h"
#include "settlements/liquidaciones/liquidaciones.h"

TConsultaListado ConsultaLiquidacionesEnvio(const TFiltroLiquidaciones &filtro, const QDate &hoy)
{
    TConsultaListado c;
    c.sql = QStringLiteral("SELECT L.CODIGO, L.CODFINCA FROM LIQUIDACION L JOIN ALQ_FINCAS F ON F.CODIGO = L.CODFINCA "
                           "WHERE L.CERRADA = 'S' AND F.ACTIVA = :ACTIVA ");
    c.parametros[QStringLiteral("ACTIVA")] = filtro.activas ? QStringLiteral("S") : QStringLiteral("N");
    FiltraFechas(c, QStringLiteral("L.FECHA_SALDO"), QStringLiteral("FECHA"), LimitesFechas(filtro.desde, filtro.hasta, hoy));
    FiltraNombres(c, QStringLiteral("F.NOMBRE_FINCA"), QStringLiteral("FINCA"),
                  LimitesNombre(filtro.desdeFinca, filtro.hastaFinca, AnchoRango(TRango::Fincas)));
    // One co-owner within the range is enough; the settlement is taken once however many there are.
    c.sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM ALQ_INMUEBLES_INDIVISOS I JOIN ALQ_PROPIETARIOS P "
                            "ON P.CODIGO = I.CODPROPIETARIO WHERE I.CODFINCA = F.CODIGO ");
    FiltraNombres(c, QStringLiteral("P.APEYNOM"), QStringLiteral("PROPIETARIO"),
                  LimitesNombre(filtro.desdePropietario, filtro.hastaPropietario, AnchoRango(TRango::Propietarios)));
    c.sql += filtro.porPropietario ? QStringLiteral(") ORDER BY L.CODPROPIETARIO, L.CODFINCA, L.CODIGO")
                                   : QStringLiteral(") ORDER BY L.CODFINCA, L.CODIGO");
    return c;
}

std::vector<TLiquidacionEnvio> LeeLiquidacionesEnvio(const TFiltroLiquidaciones &filtro)
{
    const TConsultaListado c = ConsultaLiquidacionesEnvio(filtro);
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(c.sql);
    for (auto p = c.parametros.cbegin(); p != c.parametros.cend(); ++p)
        q.ParamByName(p.key()) = p.value();
    std::vector<TLiquidacionEnvio> liquidaciones;
    for (q.Open(); !q.Eof(); q.Next())
        liquidaciones.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsInteger()});
    return liquidaciones;
}

QString DestinatariosLiquidacion(int codfinca)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(QStringLiteral("SELECT P.MAIL FROM ALQ_INMUEBLES_INDIVISOS I JOIN ALQ_PROPIETARIOS P ON P.CODIGO = I.CODPROPIETARIO "
                            "WHERE I.CODFINCA = :CODFINCA ORDER BY I.CODPROPIETARIO"));
    q.ParamByName(QStringLiteral("CODFINCA")) = codfinca;
    QStringList direcciones;
    for (q.Open(); !q.Eof(); q.Next())
        if (const QString mail = Recorta(q.Fields(0).AsString()); !mail.isEmpty() && !direcciones.contains(mail, Qt::CaseInsensitive))
            direcciones << mail;
    QString destinatarios;
    for (const QString &d : direcciones)
        destinatarios += d + u';';
    return destinatarios;
}

QString TextoGenerandoDocumentos(int n) { return QStringLiteral("Generando Documentos ... %1").arg(n); }

int GeneraLiquidacionesEnvio(const std::vector<TLiquidacionEnvio> &liquidaciones, int informe, bool pdf,
                             const QString &carpeta, const std::function<void(int n)> &avance)
{
    int hechas = 0;
    for (const TLiquidacionEnvio &l : liquidaciones) {
        if (avance)
            avance(hechas + 1);
        const bool hecha = pdf ? ImprimeLiquidacion(l.codfinca, informe, l.codigo, QStringLiteral("N"), QStringLiteral("S"),
                                                    QStringLiteral("N"), carpeta)
                               : ImprimeLiquidacion(l.codfinca, informe, l.codigo, QStringLiteral("N"), QStringLiteral("N"),
                                                    QStringLiteral("S"), QString());
        if (!hecha)
            break;
        ++hechas;
    }
    return hechas;
}

namespace {

bool TieneHonorarios(int codliquidacion)
{
    return db::ReadValue(dm->datos, dm->transacion, QStringLiteral("SELECT COUNT(*) FROM LIQUIDACION_HONORARIOS WHERE CODIGO = :C"),
                         {{QStringLiteral("C"), codliquidacion}})
               .toInt() > 0;
}

// A fee document made afresh: the earlier file removed first, so that one of a failed export is
// never attached. A settlement without fee rows has none (the service says so); one with rows and
// no file failed.
QString DocumentoHonorarios(int codliquidacion, const QString &fichero, void (*imprime)(int, const QString &), bool &fallo)
{
    QFile::remove(fichero);
    imprime(codliquidacion, QStringLiteral("S"));
    if (QFile::exists(fichero))
        return fichero;
    fallo = fallo || TieneHonorarios(codliquidacion);
    return {};
}

} // namespace

TAdjuntosLiquidacion GeneraAdjuntosLiquidacion(const TLiquidacionEnvio &liquidacion, const TOpcionesMailLiquidacion &opciones)
{
    TAdjuntosLiquidacion a;
    if (!QDir().mkpath(CarpetaEnviosMail())) {
        MuestraError(QStringLiteral("No se puede crear la carpeta ") + QDir::toNativeSeparators(CarpetaEnviosMail()));
        a.fallo = true;
        return a;
    }
    const QString pdf = FicheroPdfLiquidacion(liquidacion.codigo, QString());
    QFile::remove(pdf);
    if (!ImprimeLiquidacion(liquidacion.codfinca, opciones.informe, liquidacion.codigo, QStringLiteral("N"), QStringLiteral("S"),
                            QStringLiteral("N"), QString()) ||
        !QFile::exists(pdf)) {
        a.fallo = true;
        return a;
    }
    a.liquidacion = pdf;
    if (opciones.honorarios)
        a.honorarios = DocumentoHonorarios(liquidacion.codigo, FicheroHonorariosLiquidacion(liquidacion.codigo),
                                           &ImprimeLiquidacionHonorarios, a.fallo);
    if (opciones.factura && !a.fallo)
        a.factura = DocumentoHonorarios(liquidacion.codigo, FicheroFacturaLiquidacion(liquidacion.codigo), &ImprimeFacturaHonorarios,
                                        a.fallo);
    return a;
}

bool EnviaLiquidacionMail(const TLiquidacionEnvio &liquidacion, const TOpcionesMailLiquidacion &opciones,
                          const std::function<void(bool generando)> &espera)
{
    if (espera)
        espera(true);
    const TAdjuntosLiquidacion a = GeneraAdjuntosLiquidacion(liquidacion, opciones);
    if (espera)
        espera(false);
    if (a.fallo)
        return false;
    const QString destinatarios = DestinatariosLiquidacion(liquidacion.codfinca);
    if (destinatarios.isEmpty())
        return true;
    return EnviaCorreo(destinatarios, a.liquidacion, a.honorarios, a.factura, opciones.asunto, opciones.texto, opciones.preguntar,
                       opciones.escritorio, opciones.codigoCuenta);
}
