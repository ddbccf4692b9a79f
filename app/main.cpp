// The program block: Qt's language, one running copy, splash window, data module, main window, message loop.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyle>
#include <QStyleFactory>

#include "core/arranque/arranque.h"
#include "core/base/defines.h"
#include "core/arranque/idioma.h"
#include "core/base/moduloDatos.h"
#include "core/arranque/uInicio.h"
#include "core/arranque/uMain.h"
#include "core/comun/umensajes.h"
#include "core/informes/imprimir.h"
#include "db/database.h"
#include "documents/registro.h"
#include "invoicing/registro.h"
#include "receipts/registro.h"
#include "settlements/registro.h"
#include "masterdata/registro.h"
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
    // The windows before the main window's (which sets it again) show it too.
    QApplication::setWindowIcon(IconoPrograma());
    // The session ending (SIGTERM, or Ctrl+C in a terminal) ends the event loop, and the main window
    // closes the databases in order, committing. exit, not quit: quit would ask each window first,
    // and nobody is there to answer.
    db::OnTerminationRequest([] { QCoreApplication::exit(0); });

    // Each fault goes to the message box, since a start from the desktop's menu has no terminal.
    const auto fallo = PreparaArranque(QCoreApplication::applicationFilePath());
    // Qt's own texts in the language of the last login, for the windows before the next one.
    TraduceQt(fallo ? idCastellano : LeeIdioma(FicheroIdioma(RutaProgramaBase)));
    if (fallo)
        return AvisaFalloArranque(*fallo);
    UsaRaizFirebird(RutaProgramaBase);

    // This copy does not start: the status says so to a script that started it.
    if (ProgramaYaArrancado(QStringLiteral("quorvantependaril"))) {
        MostrarMensaje(QStringLiteral("La aplicación está arrancada"), kInformacion, kBotonOk);
        return 1;
    }

    {
        TfrmInicio inicio;
        inicio.exec();
    }
    QCoreApplication::processEvents();

    EnlazaCorreoVistaPrevia();
    RegistraMaestros();
    RegistraFacturacion();
    RegistraRecibos();
    RegistraDocumentos();
    RegistraLiquidaciones();
    Tdm modulo;
    dm = &modulo;
    const int resultado = EjecutaVentanaPrincipal(aplicacion);
    dm = nullptr;
    return resultado;
}
