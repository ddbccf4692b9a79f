#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

#include "report/mail.h"
#include "report/preview.h"
#include "report/report.h"

using namespace report;

namespace {

PreparedReport TresPaginas()
{
    Report informe;
    informe.LoadFromText(QStringLiteral("report name=\"Listado: fincas\"\n"
                                        "band MasterData height=270 new-page=yes\ntext x=0 w=50 h=5 text=\"uno\"\n"
                                        "band MasterData height=270 new-page=yes\ntext x=0 w=50 h=5 text=\"dos\"\n"
                                        "band MasterData height=270\ntext x=0 w=50 h=5 text=\"tres\"\n"),
                         QStringLiteral("listado.informe"));
    return informe.Prepare();
}

// Restores the program's composer (none in these tests) however a test ends.
struct SinCompositor
{
    ~SinCompositor() { SetMailComposer({}); }
};

} // namespace

TEST(VistaPrevia, NavegaYAmplia)
{
    PreviewWindow v(TresPaginas(), {});
    ASSERT_EQ(v.PageCount(), 3);
    const struct { QAction *accion; int pagina; bool primera, anterior, siguiente, ultima; } pasos[] = {
        {v.actNext, 1, true, true, true, true},
        {v.actLast, 2, true, true, false, false},
        {v.actNext, 2, true, true, false, false},    // already on the last page
        {v.actFirst, 0, false, false, true, true},
        {v.actPrior, 0, false, false, true, true},
    };
    for (const auto &p : pasos) {
        if (p.accion->isEnabled())
            p.accion->trigger();
        EXPECT_EQ(v.PageIndex(), p.pagina) << p.accion->text().toStdString();
        EXPECT_EQ(v.actFirst->isEnabled(), p.primera);
        EXPECT_EQ(v.actPrior->isEnabled(), p.anterior);
        EXPECT_EQ(v.actNext->isEnabled(), p.siguiente);
        EXPECT_EQ(v.actLast->isEnabled(), p.ultima);
    }
    const QLabel *pagina = v.findChild<QLabel *>(QStringLiteral("pagina"));
    ASSERT_TRUE(pagina);
    v.SetZoom(1.0);
    const int ancho = pagina->pixmap().width();
    v.actZoomIn->trigger();
    EXPECT_NEAR(pagina->pixmap().width(), ancho * 1.25, 2);
    v.SetZoom(0.5);
    EXPECT_NEAR(pagina->pixmap().width(), ancho * 0.5, 2);
    EXPECT_NEAR(ancho, 210 / 25.4 * 96 * pagina->pixmap().devicePixelRatio(), 2);   // 100 % is the page's real size
}

TEST(VistaPrevia, CorreoDesactivadoSinCompositorYConElAdjuntaElFichero)
{
    SinCompositor restaura;
    SetMailComposer({});
    {
        PreviewWindow v(TresPaginas(), {});
        EXPECT_TRUE(v.actMail->isVisible());
        EXPECT_FALSE(v.actMail->isEnabled());
    }
    QString recibido;
    bool existia = false;
    SetMailComposer([&](const QString &fichero) {
        recibido = fichero;
        existia = QFileInfo(fichero).size() > 0;
    });
    QStringList errores;
    PreviewOptions opciones;
    opciones.onError = [&](const QString &t) { errores << t; };
    PreviewWindow v(TresPaginas(), opciones);
    EXPECT_TRUE(v.actMail->isEnabled());
    EXPECT_TRUE(v.MailAs(Format::Pdf));
    EXPECT_EQ(QFileInfo(recibido).fileName(), QStringLiteral("Listado_ fincas.pdf"));   // ":" cannot name a file
    EXPECT_TRUE(existia);
    EXPECT_FALSE(QFileInfo::exists(recibido));       // the temporary folder goes once the composer returns
    EXPECT_TRUE(errores.isEmpty());
}

TEST(VistaPrevia, NombreDelAdjunto)
{
    const struct { const char *informe; const char *plantilla; Format formato; const char *esperado; } casos[] = {
        {"Recibo", "/p/informes/alq_recibo.informe", Format::Pdf, "Recibo.pdf"},
        {"", "/p/informes/alq_recibo.informe", Format::Xlsx, "alq_recibo.xlsx"},    // no report name: the template's
        {"  ", "", Format::Csv, "informe.csv"},
        {"A/B", "", Format::Html, "A_B.html"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(MailFileName(QString::fromUtf8(c.informe), QString::fromUtf8(c.plantilla), c.formato), QString::fromUtf8(c.esperado));
}

TEST(VistaPrevia, ExportacionFallidaLlegaAlUsuario)
{
    QStringList errores;
    PreviewOptions opciones;
    opciones.onError = [&](const QString &t) { errores << t; };
    PreviewWindow v(TresPaginas(), opciones);
    EXPECT_FALSE(v.ExportTo(Format::Pdf, QStringLiteral("/no/existe/x.pdf")));
    EXPECT_EQ(errores, QStringList{QStringLiteral("No se ha podido escribir el fichero PDF /no/existe/x.pdf")});
    QTemporaryDir carpeta;
    EXPECT_TRUE(v.ExportTo(Format::Csv, carpeta.filePath(QStringLiteral("x.csv"))));
    EXPECT_EQ(errores.size(), 1);
}
