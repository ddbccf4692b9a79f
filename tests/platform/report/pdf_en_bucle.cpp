// A process that writes one many-page PDF to the same file without end, so that a test can kill it
// at an arbitrary point of a write:
//   pdf_en_bucle FICHERO PAGINAS [varios]
// With "varios" the file is written as one of several (ExportPdfs). It writes "listo" once the
// first file is whole.
#include <cstdio>

#include <QGuiApplication>

#include "report/export.h"
#include "report/report.h"

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 4)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString fichero = QString::fromLocal8Bit(argv[1]);
    QString texto = QStringLiteral("report name=\"Bucle\"\n");
    for (int i = 0, paginas = QByteArray(argv[2]).toInt(); i < paginas; ++i) {
        texto += QStringLiteral("band MasterData height=270\n");
        for (int fila = 0; fila < 40; ++fila)
            texto += QStringLiteral("text x=0 y=%1 w=180 h=5 text=\"Página %2, fila %3: texto de relleno ÁÉÍÓÚ ñ\"\n")
                         .arg(fila * 6).arg(i + 1).arg(fila + 1);
    }
    report::Report informe;
    informe.LoadFromText(texto, QStringLiteral("bucle.informe"));
    const report::PreparedReport paginas = informe.Prepare();
    for (bool primero = true;; primero = false) {
        if (argc == 4)
            report::ExportPdfs({{&paginas, fichero}});
        else
            report::ExportPdf(paginas, fichero);
        if (primero) {
            std::puts("listo");
            std::fflush(stdout);
        }
    }
}
