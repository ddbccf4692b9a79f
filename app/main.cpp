// The program block: locale, one running copy, splash window, data module, main window, message loop.
#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QStyle>
#include <QStyleFactory>

#include "core/arranque/arranque.h"
#include "core/arranque/defines.h"
#include "core/arranque/instalacion.h"
#include "core/arranque/moduloDatos.h"
#include "core/arranque/uInicio.h"
#include "sys/timezone.h"

namespace {

// The installation's own Firebird root lets the program, isql-fb, gbak and the tests share the
// database files; it must be set before the client library's first call.
void UsaRaizFirebird(const QString &rutaPrograma)
{
    const QString raiz = rutaPrograma + QStringLiteral("/firebird");
    if (qEnvironmentVariableIsSet("FIREBIRD") || !QDir(raiz).exists())
        return;
    qputenv("FIREBIRD", QFile::encodeName(raiz));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(raiz + QStringLiteral("/lock")));
}

} // namespace

int main(int argc, char **argv)
{
    sys::KeepTimeZoneLoaded();
    QApplication aplicacion(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QLocale::setDefault(QLocale::system());

    // No window exists yet: start-up faults go to standard error.
    if (const auto fallo = InicializaDefines(QCoreApplication::applicationFilePath())) {
        std::fprintf(stderr, "%s\n", fallo->toLocal8Bit().constData());
        return 1;
    }
    Instalacion = LeeInstalacion(FicheroInstalacion(RutaProgramaBase));
    UsaRaizFirebird(RutaProgramaBase);

    if (ProgramaYaArrancado(QStringLiteral("quorvantependaril"))) {
        QMessageBox::information(nullptr, QString(), QStringLiteral("La aplicación está arrancada"), QMessageBox::Ok);
        return 0;
    }

    {
        TfrmInicio inicio;
        inicio.exec();
    }
    QCoreApplication::processEvents();

    Tdm modulo;
    dm = &modulo;
    const int resultado = EjecutaVentanaPrincipal(aplicacion);
    dm = nullptr;
    return resultado;
}
