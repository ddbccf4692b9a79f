#include "core/informes/imprimir.h"

#include <QApplication>
#include <QWidget>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "report/mail.h"
#include "report/reportdataset.h"

QString FicheroPlantilla(const QString &nombre)
{
    return RutaPrograma + QStringLiteral("/informes/") + nombre + QLatin1String(ExtensionPlantilla);
}

const QStringList &PlantillasRecibo()
{
    static const QStringList nombres = {
        QStringLiteral("alq_recibo57"), QStringLiteral("alq_recibo"), QStringLiteral("alq_recibobordes"),
        QStringLiteral("alq_recibobordes3"), QStringLiteral("alq_reciboA4"), QStringLiteral("alq_Recibomatricial"),
        QStringLiteral("alq_reciboT1"), QStringLiteral("alq_reciboFisca")};
    return nombres;
}

bool EsPlantillaRecibo(const QString &nombre)
{
    return PlantillasRecibo().contains(nombre, Qt::CaseSensitive);
}

QString TextoPlantillaInexistente(const QString &fichero)
{
    return QStringLiteral("No se encuentra la plantilla del informe: ") + fichero;
}

QString FicheroReciboPredeterminado()
{
    return FicheroPlantilla(QStringLiteral("recibo_predeterminado"));
}

QString TextoReciboPredeterminadoInexistente(const QString &fichero)
{
    return TextoPlantillaInexistente(fichero) + QStringLiteral(" ni la del recibo predeterminado: ") +
           FicheroReciboPredeterminado();
}

namespace {
bool impresionEnCurso = false;
} // namespace

TurnoImpresion::TurnoImpresion() : concedido_(!impresionEnCurso)
{
    impresionEnCurso = true;
}

TurnoImpresion::~TurnoImpresion()
{
    if (concedido_)
        impresionEnCurso = false;
}

QString TextoImpresionEnCurso()
{
    return QStringLiteral("Ya se está imprimiendo otro informe. Espere a que termine para imprimir este.");
}

QString SqlRecibo(const QString &condicion)
{
    return QStringLiteral(
               "SELECT R.*, T.CODIGOQR AS CODIGOQR_TICKETBAI, H.CODIGOQR AS CODIGOQR "
               "FROM IMP_RECIBO R "
               "LEFT JOIN TICKETBAI_RESULTADO T ON T.CODRECAUDACION = R.CODRECAUDACION "
               "LEFT JOIN HUELLAS_PROPIETARIOS H ON H.CODRECAUDACION = R.CODRECAUDACION "
               "AND H.ID = (select max(id) from huellas_propietarios H2 where H2.CODRECAUDACION = R.CODRECAUDACION) "
               "WHERE ") + condicion;
}

QString SqlAtrivar_r()
{
    return QStringLiteral("select desconcepto, eurobase, euroiva, porcentajeiva from ALQ_ATRIVAR_R "
                          "where codrecaudacion = :codrecaudacion order by codtrivar_R");
}

report::ReportDataset *DatasetInformeDe(QObject *dueno, const QString &nombre)
{
    for (report::ReportDataset *d : dueno->findChildren<report::ReportDataset *>())
        if (d->UserName().compare(nombre, Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

report::ReportDataset *BuscaDatasetInforme(const QString &nombre, QObject *anfitrion, QObject *origen)
{
    // A listing's own datasets win over any of the same name in another window.
    for (QObject *dueno : {origen, anfitrion})
        if (dueno)
            if (report::ReportDataset *d = DatasetInformeDe(dueno, nombre))
                return d;
    // Every window that exists, shown or not: listing windows offer their own datasets, and many an
    // "fsEmpresa" over the same table, any of which serves.
    for (QWidget *ventana : QApplication::topLevelWidgets())
        if (ventana != anfitrion && ventana != origen)
            if (report::ReportDataset *d = DatasetInformeDe(ventana, nombre))
                return d;
    if (dm)
        return DatasetInformeDe(dm, nombre);
    return nullptr;
}

void EnlazaCorreoVistaPrevia()
{
    SigueServicios(nullptr, [] {
        const auto correo = Servicio(ServicioCorreoConAdjunto);
        report::SetMailComposer(correo ? report::MailComposer(correo) : report::MailComposer());
    });
}
