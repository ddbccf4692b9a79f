#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/informes/imprimir.h"
#include "core/informes/uImprimir.h"
#include "platform/report/herramientas_pdf.h"
#include "report/mail.h"
#include "report/preview.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"

namespace {

const QString kQrVerifactu = QStringLiteral(
    "https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=B00000000&numserie=A7&fecha=01-03-2024&importe=2401.25");
const QString kQrTicketBai = QStringLiteral(
    "https://batuz.eus/QRTBAI/?id=TBAI-B00000000-010324-btFpwP8dcLGAF-237&s=A&nf=7&i=2401.25&cr=007");

// The installation's templates; test_main sets the variable, after static initialisation.
QString Reports() { return qEnvironmentVariable("QUORVANTE_SOURCE_DIR") + QStringLiteral("/reports/"); }

// The sample database, and a program folder of our own whose informes/ holds the default receipt, as
// the installation ships it, and what a test puts there.
class ImprimirTest : public ::testing::Test
{
protected:
    ImprimirTest() : rutaAnterior(RutaPrograma)
    {
        RutaPrograma = programa.path();
        QDir().mkpath(Informes());
        for (const char *f : {"recibo_predeterminado.informe", "estilos_recibo.informe"})
            EXPECT_TRUE(QFile::copy(Reports() + QLatin1String(f), Informes() + u'/' + QLatin1String(f))) << f;
    }
    ~ImprimirTest() override { RutaPrograma = rutaAnterior; }

    QString Informes() const { return programa.filePath(QStringLiteral("informes")); }
    void Plantilla(const QString &nombre, const QString &texto)
    {
        QFile f(Informes() + u'/' + nombre + QLatin1String(ExtensionPlantilla));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    }
    QString Salida(const QString &nombre) const { return salida.filePath(nombre); }

    EntornoPrueba entorno;
    QTemporaryDir programa, salida;
    QString rutaAnterior;
};

} // namespace

TEST_F(ImprimirTest, ConsultaDelReciboTraeSusLineasYLosDosQr)
{
    TfrmImprimir host;
    const struct { int codigo; QString verifactu, ticketbai; QStringList lineas; } casos[] = {
        // Two VeriFactu records: the later one (highest ID) is the receipt's.
        {1, kQrVerifactu, kQrTicketBai, {QStringLiteral("RENTA"), QStringLiteral("COMUNIDAD")}},
        {2, QString(), QString(), {QStringLiteral("RENTA PLAZA GARAJE")}},
    };
    for (const auto &c : casos) {
        host.AbreRecibo(c.codigo);
        ASSERT_EQ(host.qryRecibo.RecordCount(), 1);
        EXPECT_EQ(host.qryRecibo.FieldByName(QStringLiteral("CODIGOQR")).AsString(), c.verifactu);
        EXPECT_EQ(host.qryRecibo.FieldByName(QStringLiteral("CODIGOQR_TICKETBAI")).AsString(), c.ticketbai);
        QStringList lineas;
        for (host.qryAtrivar_r.First(); !host.qryAtrivar_r.Eof(); host.qryAtrivar_r.Next())
            lineas << host.qryAtrivar_r.FieldByName(QStringLiteral("DESCONCEPTO")).AsString();
        EXPECT_EQ(lineas, c.lineas) << c.codigo;
        host.CierraRecibo();
    }
}

TEST_F(ImprimirTest, PlantillaQueFaltaSoloDaElDisenoIntegradoALosRecibos)
{
    Plantilla(QStringLiteral("alq_recibo"), QStringLiteral("report name=\"Del fichero\""));
    const struct { const char *nombre; bool carga, integrado; } casos[] = {
        {"alq_recibo", true, false},              // its file is there
        {"alq_recibo57", true, true},
        {"alq_Recibomatricial", true, true},
        {"alq_recibomatricial", false, false},    // names are exact: not a receipt format
        {"alq_inmueblesconceptos", false, false},
    };
    for (const auto &c : casos) {
        GuionMensajes guion({});
        TfrmImprimir host;
        const QString nombre = QString::fromUtf8(c.nombre);
        EXPECT_EQ(host.CargaInforme(nombre), c.carga) << c.nombre;
        EXPECT_EQ(host.UsaDisenoIntegrado(), c.integrado) << c.nombre;
        EXPECT_EQ(host.FicheroInforme(), Informes() + u'/' + nombre + QStringLiteral(".informe"));
        if (c.carga) {
            EXPECT_TRUE(guion.Mostrados().empty()) << c.nombre;
        } else {
            ASSERT_EQ(guion.Mostrados().size(), 1u) << c.nombre;
            EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("No se encuentra la plantilla del informe: ") + host.FicheroInforme());
            EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
        }
    }
}

TEST_F(ImprimirTest, SinReciboPredeterminadoSeDiceQueFaltanLosDos)
{
    ASSERT_TRUE(QFile::remove(FicheroReciboPredeterminado()));
    GuionMensajes guion({});
    TfrmImprimir host;
    EXPECT_FALSE(host.CargaInforme(QStringLiteral("alq_reciboT1")));
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("No se encuentra la plantilla del informe: ") + Informes() +
              QStringLiteral("/alq_reciboT1.informe ni la del recibo predeterminado: ") + Informes() +
              QStringLiteral("/recibo_predeterminado.informe"));
    EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
}

TEST_F(ImprimirTest, ReciboIntegradoEnPdfConSusQr)
{
    const struct { int codigo; QStringList textos, ausentes, codigos; } casos[] = {
        {1,
         {QStringLiteral("JOSÉ ÁLVAREZ RUIZ"), QStringLiteral("MARÍA PEÑA GÓMEZ"), QStringLiteral("FACTURA"),
          QStringLiteral("A7"), QStringLiteral("01/03/2024"), QStringLiteral("1.234,50"), QStringLiteral("2.401,25"),
          QStringLiteral("Referència Cadastral"), QStringLiteral("%Iva/Igic"), QStringLiteral("PAGAT"),
          QStringLiteral("9872023VH5797S0001WX"), QStringLiteral("VERI*FACTU - Factura verificable a la seu de l'aeat")},
         {},
         {QStringLiteral("QR-Code:") + kQrVerifactu, QStringLiteral("QR-Code:") + kQrTicketBai}},
        // No electronic-invoice record: neither QR code nor the caption.
        {2, {QStringLiteral("LUIS ORTEGA SANZ"), QStringLiteral("RECIBO"), QStringLiteral("60,00")},
         {QStringLiteral("VERI*FACTU"), QStringLiteral("FACTURA")}, {}},
    };
    for (const auto &c : casos) {
        GuionMensajes guion({});
        TfrmImprimir host;
        ASSERT_TRUE(host.CargaInforme(QStringLiteral("alq_reciboA4")));
        host.AbreRecibo(c.codigo);
        const QString pdf = Salida(QStringLiteral("recibo%1.pdf").arg(c.codigo));
        ASSERT_TRUE(host.ExportaPDF(pdf));
        EXPECT_TRUE(guion.Mostrados().empty());
        EXPECT_EQ(pruebas::NumeroPaginas(pdf), 1);
        const QString texto = pruebas::TextoPdf(pdf);
        for (const QString &t : c.textos)
            EXPECT_TRUE(texto.contains(t)) << c.codigo << ": " << t.toStdString() << "\n" << texto.toStdString();
        for (const QString &t : c.ausentes)
            EXPECT_FALSE(texto.contains(t)) << c.codigo << ": " << t.toStdString();
        QStringList codigos = pruebas::CodigosPdf(pdf, 1);
        codigos.sort();
        QStringList esperados = c.codigos;
        esperados.sort();
        EXPECT_EQ(codigos, esperados) << c.codigo;
        for (const QString &f : pruebas::FuentesPdf(pdf))
            EXPECT_TRUE(f.contains(QStringLiteral(" yes "))) << f.toStdString();
    }
}

TEST_F(ImprimirTest, PlantillaDeLaInstalacionSobreElReciboDeMuestra)
{
    const QString origen = Reports() + QStringLiteral("alq_recibo.informe");
    ASSERT_TRUE(QFile::copy(origen, Informes() + QStringLiteral("/alq_recibo.informe"))) << origen.toStdString();
    GuionMensajes guion({});
    TfrmImprimir host;
    ASSERT_TRUE(host.CargaInforme(QStringLiteral("alq_recibo")));
    EXPECT_FALSE(host.UsaDisenoIntegrado());
    host.AbreRecibo(1);
    const QString pdf = Salida(QStringLiteral("alq_recibo.pdf"));
    ASSERT_TRUE(host.ExportaPDF(pdf)) << (guion.Mostrados().empty() ? "" : guion.Mostrados()[0].texto.toStdString());
    const QString texto = pruebas::TextoPdf(pdf);
    for (const char *t : {"ADMINISTRACIONES DEMO, S.L.", "COMUNIDAD", "1.234,50", "2.401,25", "FACTURA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_EQ(pruebas::CodigosPdf(pdf, 1).size(), 2);
}

TEST_F(ImprimirTest, PdfQueNoSeEscribeSeInformaYDevuelveFalso)
{
    GuionMensajes guion({});
    TfrmImprimir host;
    ASSERT_TRUE(host.CargaInforme(QStringLiteral("alq_recibo")));
    host.AbreRecibo(1);
    const QString destino = QStringLiteral("/no/existe/documento_1.pdf");
    EXPECT_FALSE(host.ExportaPDF(destino));
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("No se ha podido escribir el fichero PDF ") + destino);
    EXPECT_EQ(guion.Mostrados()[0].tipo, kError);
}

TEST_F(ImprimirTest, ConjuntosDeDatosDeCualquierVentanaAbiertaYDelModuloDeDatos)
{
    Plantilla(QStringLiteral("listado_ventana"), QStringLiteral(
        "band MasterData dataset=fsListado height=5\n"
        "text x=0 w=100 h=5 text=\"Fila [fsListado.NUMERORECIBO] prefijo [TRIM(fsConfiguracion.FACTURA_PREFIJO)]\"\n"
        "band MasterData dataset=fsGastos height=5\n"
        "text x=0 w=100 h=5 text=\"Gasto [fsGastos.IMPORTE]\"\n"));
    auto *ventana = new QWidget;     // a listing window with a report dataset of its own, never shown
    db::Dataset consulta(dm->datos, dm->transacion);
    consulta.SetSQL(QStringLiteral("select NUMERORECIBO from IMP_RECIBO order by CODIGO"));
    new report::ReportDataset(QStringLiteral("fsListado"), &consulta, ventana);
    {
        GuionMensajes guion({});
        TfrmImprimir host;
        ASSERT_TRUE(host.CargaInforme(QStringLiteral("listado_ventana")));
        const QString pdf = Salida(QStringLiteral("listado.pdf"));
        ASSERT_TRUE(host.ExportaPDF(pdf)) << (guion.Mostrados().empty() ? "" : guion.Mostrados()[0].texto.toStdString());
        const QString texto = pruebas::TextoPdf(pdf);
        EXPECT_TRUE(texto.contains(QStringLiteral("Fila 0000000007 prefijo A"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Fila 0000000008 prefijo A")));
        EXPECT_FALSE(texto.contains(QStringLiteral("Gasto")));
    }
    delete ventana;                  // once it is closed its datasets are gone
    GuionMensajes guion({});
    TfrmImprimir host;
    ASSERT_TRUE(host.CargaInforme(QStringLiteral("listado_ventana")));
    EXPECT_FALSE(host.ExportaPDF(Salida(QStringLiteral("otro.pdf"))));
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_TRUE(guion.Mostrados()[0].texto.contains(QStringLiteral("«fsListado»")));
}

TEST_F(ImprimirTest, CadaEjecucionConSuPropioAnfitrion)
{
    auto *primero = new TfrmImprimir;
    EXPECT_EQ(frmImprimir, primero);
    primero->AbreRecibo(1);
    ASSERT_TRUE(primero->CargaInforme(QStringLiteral("alq_recibo")));
    primero->Previo = primero->Report.Prepare();
    primero->CierraRecibo();
    delete primero;
    EXPECT_EQ(frmImprimir, nullptr);           // never left pointing at a freed host

    TfrmImprimir segundo;
    EXPECT_EQ(frmImprimir, &segundo);
    EXPECT_FALSE(segundo.qryRecibo.Active());
    EXPECT_TRUE(segundo.Previo.pages.empty());
    segundo.AbreRecibo(2);
    ASSERT_TRUE(segundo.CargaInforme(QStringLiteral("alq_recibo")));
    const QString pdf = Salida(QStringLiteral("segundo.pdf"));
    ASSERT_TRUE(segundo.ExportaPDF(pdf));
    EXPECT_FALSE(pruebas::TextoPdf(pdf).contains(QStringLiteral("MARÍA PEÑA")));
}

TEST_F(ImprimirTest, VistaPreviaModalSeCierraYVuelve)
{
    GuionMensajes guion({});
    TfrmImprimir host;
    ASSERT_TRUE(host.CargaInforme(QStringLiteral("alq_recibo")));
    host.AbreRecibo(1);
    int paginas = -1;
    bool correo = true;
    // Closes the preview as soon as it is up, so that nothing waits for a user.
    AlAbrirse<report::PreviewWindow>([&](report::PreviewWindow *v) {
        paginas = v->PageCount();
        correo = v->actMail->isEnabled();
        v->reject();
    });
    EXPECT_TRUE(host.Previsualiza());
    EXPECT_EQ(paginas, 1);
    EXPECT_FALSE(correo);                      // no mail composer yet
    EXPECT_TRUE(guion.Mostrados().empty());
}

TEST_F(ImprimirTest, ImpresionDirectaSinImpresoraSeInforma)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer; nothing is printed on it";
    GuionMensajes guion({});
    TfrmImprimir host;
    ASSERT_TRUE(host.CargaInforme(QStringLiteral("alq_recibo")));
    host.AbreRecibo(1);
    EXPECT_FALSE(host.ImprimeDirecto());
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("No hay ninguna impresora predeterminada"));
}

// The PDF mode waits in an event loop: a print that a timer starts meanwhile, on this host or another,
// is refused and said, and the first one ends as it would have.
TEST_F(ImprimirTest, OtraImpresionDuranteLaEsperaDelPdfSeRechaza)
{
    TfrmImprimir::EsperaPDF = 1000;
    GuionMensajes guion({});
    TfrmImprimir host;
    ASSERT_TRUE(host.CargaInforme(QStringLiteral("alq_recibo")));
    host.AbreRecibo(1);
    const QString pdf = Salida(QStringLiteral("primero.pdf")), otro = Salida(QStringLiteral("segundo.pdf"));
    struct { bool llamado = false, mismo = true, otroHost = true, vista = true; } durante;
    QTimer::singleShot(100, [&] {
        durante.llamado = true;
        durante.mismo = host.ExportaPDF(otro);
        TfrmImprimir segundo;
        durante.otroHost = segundo.CargaInforme(QStringLiteral("alq_recibo")) && segundo.ImprimeDirecto();
        durante.vista = host.Previsualiza();
    });
    EXPECT_TRUE(host.ExportaPDF(pdf));
    EXPECT_TRUE(durante.llamado);
    EXPECT_FALSE(durante.mismo);
    EXPECT_FALSE(durante.otroHost);
    EXPECT_FALSE(durante.vista);
    EXPECT_FALSE(QFile::exists(otro));
    EXPECT_EQ(pruebas::NumeroPaginas(pdf), 1);
    ASSERT_EQ(guion.Mostrados().size(), 3u);
    for (const auto &m : guion.Mostrados())
        EXPECT_EQ(m.texto, TextoImpresionEnCurso());
    // Once it is over, printing works again.
    EXPECT_TRUE(host.ExportaPDF(otro));
    EXPECT_EQ(guion.Mostrados().size(), 3u);
}

// The preview's e-mail export follows the mail composer's service: none until it is registered,
// registered late included, and it hands the composer the exported file.
TEST(CorreoVistaPrevia, SigueAlServicioDeCorreo)
{
    QuitaServicio(ServicioCorreoConAdjunto);
    EnlazaCorreoVistaPrevia();
    EXPECT_FALSE(static_cast<bool>(report::CurrentMailComposer()));
    QStringList adjuntos;
    RegistraServicio(ServicioCorreoConAdjunto, [&](const QString &fichero) { adjuntos << fichero; });
    ASSERT_TRUE(static_cast<bool>(report::CurrentMailComposer()));
    report::CurrentMailComposer()(QStringLiteral("/tmp/recibo.pdf"));
    EXPECT_EQ(adjuntos, QStringList{"/tmp/recibo.pdf"});
    QuitaServicio(ServicioCorreoConAdjunto);
    EXPECT_FALSE(static_cast<bool>(report::CurrentMailComposer()));
}
