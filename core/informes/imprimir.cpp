#include "core/informes/imprimir.h"

#include <QApplication>
#include <QWidget>

#include "core/arranque/defines.h"
#include "core/arranque/moduloDatos.h"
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

QString DisenoReciboIntegrado()
{
    // Segoe UI is not on Linux desktops: DejaVu Sans is installed everywhere and is embedded in PDFs.
    static const char diseno[] = R"layout(# Built-in receipt: used when a receipt template is missing.
page size=A4 margins=10
font family="DejaVu Sans" size=8

band MasterData dataset=fsRecibo height=88 new-page=yes
text x=0 y=0 w=90 h=4 bold expr=fsRecibo.PROPIETARIO_NOMBRE
text x=0 y=4 w=90 h=4 expr=fsRecibo.PROPIETARIO_NIF
text x=0 y=8 w=90 h=4 expr=fsRecibo.PROPIETARIO_DOMICILIO
text x=0 y=12 w=90 h=4 expr=fsRecibo.PROPIETARIO_POBLACION
text x=0 y=16 w=90 h=4 expr=fsRecibo.PROPIETARIO_CPYPROVINCIA
text x=100 y=24 w=90 h=4 bold expr=fsRecibo.INQUILINO_NOMBRE
text x=100 y=28 w=90 h=4 expr=fsRecibo.INQUILINO_NIF
text x=100 y=32 w=90 h=4 expr=fsRecibo.INQUILINO_DOMICILIO
text x=100 y=36 w=90 h=4 expr=fsRecibo.INQUILINO_POBLACION
text x=100 y=40 w=90 h=4 expr=fsRecibo.INQUILINO_CPYPROVINCIA

text x=0 y=50 w=30 h=5 bold frame=all fill=#eeeeee valign=middle text="Document"
text x=30 y=50 w=35 h=5 bold frame=all fill=#eeeeee valign=middle text="Nif Emissor"
text x=65 y=50 w=45 h=5 bold frame=all fill=#eeeeee valign=middle text="Referència Rebut"
text x=110 y=50 w=45 h=5 bold frame=all fill=#eeeeee valign=middle text="Número Factura"
text x=155 y=50 w=35 h=5 bold frame=all fill=#eeeeee valign=middle text="Data"
text x=0 y=55 w=30 h=5 frame=all valign=middle expr="IIF(TRIM(fsRecibo.NUMERO_FACTURA) <> '', 'FACTURA', 'RECIBO')"
text x=30 y=55 w=35 h=5 frame=all valign=middle expr=fsRecibo.PROPIETARIO_NIF
text x=65 y=55 w=45 h=5 frame=all valign=middle expr=fsRecibo.NUMERORECIBO
text x=110 y=55 w=45 h=5 frame=all valign=middle expr="TRIM(fsRecibo.PREFIJO_FACTURA) + fsRecibo.NUMERO_FACTURA"
text x=155 y=55 w=35 h=5 frame=all valign=middle format=dd/mm/yyyy expr=fsRecibo.FECHAEMISION

text x=0 y=64 w=70 h=5 bold frame=all fill=#eeeeee valign=middle text="Domiciliació"
text x=70 y=64 w=75 h=5 bold frame=all fill=#eeeeee valign=middle text="Immoble"
text x=145 y=64 w=45 h=5 bold frame=all fill=#eeeeee valign=middle text="Referència Cadastral"
text x=0 y=69 w=70 h=5 frame=all valign=middle expr=fsRecibo.CLIENTE_DOMICILIACION
text x=70 y=69 w=75 h=5 frame=all valign=middle expr=fsRecibo.NOMBRECOMUNIDAD
text x=145 y=69 w=45 h=5 frame=all valign=middle expr=fsRecibo.REFCATAS

text x=0 y=80 w=100 h=5 bold frame=bottom valign=middle text="Concepte"
text x=100 y=80 w=35 h=5 bold frame=bottom valign=middle align=right text="Base Imposable"
text x=135 y=80 w=25 h=5 bold frame=bottom valign=middle align=right text="%Iva/Igic  "
text x=160 y=80 w=30 h=5 bold frame=bottom valign=middle align=right text="Impost"

band DetailData dataset=fsAtrivar height=5 print-if-empty=yes
text x=0 y=0 w=100 h=5 valign=middle expr=fsAtrivar.DESCONCEPTO
text x=100 y=0 w=35 h=5 valign=middle align=right format=#,##0.00 expr=fsAtrivar.EUROBASE
text x=135 y=0 w=25 h=5 valign=middle align=right format=#,##0.00 expr=fsAtrivar.PORCENTAJEIVA
text x=160 y=0 w=30 h=5 valign=middle align=right format=#,##0.00 expr=fsAtrivar.EUROIVA

band DetailFooter height=60
text x=0 y=6 w=38 h=5 bold frame=all fill=#eeeeee valign=middle align=center text="Base"
text x=38 y=6 w=38 h=5 bold frame=all fill=#eeeeee valign=middle align=center text="Iva"
text x=76 y=6 w=38 h=5 bold frame=all fill=#eeeeee valign=middle align=center text="Retenció"
text x=114 y=6 w=38 h=5 bold frame=all fill=#eeeeee valign=middle align=center text="TOTAL"
text x=152 y=6 w=38 h=5 bold frame=all fill=#eeeeee valign=middle align=center text="PAGAT"
text x=0 y=11 w=38 h=5 frame=all valign=middle align=right format=#,##0.00 expr=fsRecibo.PRINCIPAL
text x=38 y=11 w=38 h=5 frame=all valign=middle align=right format=#,##0.00 expr=fsRecibo.IVA
text x=76 y=11 w=38 h=5 frame=all valign=middle align=right format=#,##0.00 expr=fsRecibo.EUROIRPF
text x=114 y=11 w=38 h=5 bold frame=all valign=middle align=right format=#,##0.00 expr=fsRecibo.IMPORTE
text x=152 y=11 w=38 h=5 frame=all valign=middle align=right format=#,##0.00 expr=fsRecibo.PAGADO

# The tax agency requires level M for the VeriFactu code; a QR and its caption go when the text is empty.
qrcode x=0 y=22 w=30 h=30 level=M expr=fsRecibo.CODIGOQR visible="TRIM(fsRecibo.CODIGOQR) <> ''"
text x=0 y=53 w=90 h=4 text="VERI*FACTU - Factura verificable a la seu de l'aeat" visible="TRIM(fsRecibo.CODIGOQR) <> ''"
qrcode x=160 y=22 w=30 h=30 level=M expr=fsRecibo.CODIGOQR_TICKETBAI visible="TRIM(fsRecibo.CODIGOQR_TICKETBAI) <> ''"
)layout";
    return QString::fromUtf8(diseno);
}

report::ReportDataset *BuscaDatasetInforme(const QString &nombre, QObject *anfitrion)
{
    auto busca = [&nombre](QObject *dueno) -> report::ReportDataset * {
        for (report::ReportDataset *d : dueno->findChildren<report::ReportDataset *>())
            if (d->UserName().compare(nombre, Qt::CaseInsensitive) == 0)
                return d;
        return nullptr;
    };
    if (anfitrion)
        if (report::ReportDataset *d = busca(anfitrion))
            return d;
    // Every window that exists, shown or not: listing windows offer their own datasets, and many an
    // "fsEmpresa" over the same table, any of which serves.
    for (QWidget *ventana : QApplication::topLevelWidgets())
        if (ventana != anfitrion)
            if (report::ReportDataset *d = busca(ventana))
                return d;
    if (dm)
        return busca(dm);
    return nullptr;
}
