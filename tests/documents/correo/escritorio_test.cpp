// The message handed to the desktop's mail program (xdg-email) in place of the own sender: a
// handler of the test's own records what it is given; without any, the run stops with an error.
#include "tests/documents/correo/prueba_correo.h"

#include <csignal>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include "core/comun/umensajes.h"
#include "documents/correo/uMail.h"

using pruebas::PruebaCorreo;

namespace {

// An environment variable set for one test, restored after it.
class Variable
{
public:
    Variable(const char *nombre, const QByteArray &valor) : nombre_(nombre), habia_(qEnvironmentVariableIsSet(nombre)), antes_(qgetenv(nombre))
    {
        qputenv(nombre, valor);
    }
    ~Variable()
    {
        if (habia_)
            qputenv(nombre_, antes_);
        else
            qunsetenv(nombre_);
    }

private:
    const char *nombre_;
    bool habia_;
    QByteArray antes_;
};

class Escritorio : public PruebaCorreo
{
protected:
    // The desktop's settings in the test's folder; with `manejador`, a mailto: handler that writes
    // each link it is given to a line of `Recogidos()`. With `sigueAbierto` the handler stays
    // running, as a mail program that was not open yet keeps its window until the user closes it.
    void Prepara(bool manejador, bool sigueAbierto = false)
    {
        const QDir d(escritorio_.path());
        d.mkpath(QStringLiteral("datos/applications"));
        d.mkpath(QStringLiteral("config"));
        d.mkpath(QStringLiteral("sistema"));
        if (manejador) {
            const QString guion = d.filePath(QStringLiteral("recoge.sh"));
            QByteArray texto = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + d.filePath(QStringLiteral("recogidos")).toUtf8() + "\"\n";
            if (sigueAbierto)
                texto += "echo $$ >> \"" + d.filePath(QStringLiteral("abiertos")).toUtf8() + "\"\nexec sleep 300\n";
            Escribe(guion, texto);
            QFile::setPermissions(guion, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            Escribe(d.filePath(QStringLiteral("datos/applications/prueba-correo.desktop")),
                    "[Desktop Entry]\nType=Application\nName=Prueba\nExec=" + guion.toUtf8() + " %u\nMimeType=x-scheme-handler/mailto;\n");
            Escribe(d.filePath(QStringLiteral("config/mimeapps.list")), "[Default Applications]\nx-scheme-handler/mailto=prueba-correo.desktop\n");
        }
        variables_.emplace_back(std::make_unique<Variable>("XDG_DATA_HOME", QFile::encodeName(d.filePath(QStringLiteral("datos")))));
        variables_.emplace_back(std::make_unique<Variable>("XDG_CONFIG_HOME", QFile::encodeName(d.filePath(QStringLiteral("config")))));
        variables_.emplace_back(std::make_unique<Variable>("XDG_DATA_DIRS", QFile::encodeName(d.filePath(QStringLiteral("sistema")))));
        variables_.emplace_back(std::make_unique<Variable>("XDG_CURRENT_DESKTOP", QByteArray()));
        variables_.emplace_back(std::make_unique<Variable>("DISPLAY", QByteArray(":99")));
    }
    QStringList Recogidos() const
    {
        QFile f(QDir(escritorio_.path()).filePath(QStringLiteral("recogidos")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The handlers still running, stopped.
    int CierraAbiertos() const
    {
        QFile f(QDir(escritorio_.path()).filePath(QStringLiteral("abiertos")));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        int vivos = 0;
        for (const QByteArray &pid : f.readAll().split('\n'))
            if (!pid.trimmed().isEmpty() && ::kill(pid_t(pid.trimmed().toLongLong()), SIGTERM) == 0)
                ++vivos;
        return vivos;
    }
    static void Escribe(const QString &fichero, const QByteArray &bytes)
    {
        QFile f(fichero);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private:
    QTemporaryDir escritorio_;
    std::vector<std::unique_ptr<Variable>> variables_;
};

TEST_F(Escritorio, CadaDestinatarioSeAbreEnElProgramaDelEscritorio)
{
    Prepara(true);
    const QString adjunto = Salida(QStringLiteral("recibo.pdf"));
    Escribe(adjunto, "%PDF-1.4\n%%EOF\n");
    GuionMensajes guion({});
    EnviaCorreo(QStringLiteral("a@x.test; b@x.test"), adjunto, {}, {}, QStringLiteral("Año"), QStringLiteral("Hola"), false, true);
    EXPECT_TRUE(guion.Mostrados().empty());
    const QStringList enlaces = Recogidos();
    ASSERT_EQ(enlaces.size(), 2);
    EXPECT_EQ(QUrl::fromPercentEncoding(enlaces[0].toUtf8()).toStdString(),
              (QStringLiteral("mailto:?to=a@x.test&subject=Año&body=Hola&attach=") + adjunto).toStdString());
    EXPECT_TRUE(enlaces[1].startsWith(u"mailto:?to=b@x.test&"));
    // Nothing went out through the program's own sender, and a direct run ends without its last line.
    EXPECT_EQ(servidor().NumeroRecibidos(), 0);
    EXPECT_EQ(LineasLog(), (QStringList{QStringLiteral("Iniciando envío..."),
                                        QStringLiteral("a@x.test --> abierto en el programa de correo del escritorio para enviarlo desde allí"),
                                        QStringLiteral("b@x.test --> abierto en el programa de correo del escritorio para enviarlo desde allí")}));
}

// A mail program that was not open yet holds xdg-email until the user closes it: the message is in
// its window, and the run goes on to the next one without waiting for it or closing it.
TEST_F(Escritorio, UnProgramaQueSigueAbiertoTieneElMensajeYNoSeCierra)
{
    Prepara(true, true);
    GuionMensajes guion({});
    EnviaCorreo(QStringLiteral("a@x.test; b@x.test"), {}, {}, {}, QStringLiteral("Aviso"), QStringLiteral("Hola"), false, true);
    EXPECT_TRUE(guion.Mostrados().empty());
    EXPECT_EQ(Recogidos().size(), 2);
    EXPECT_EQ(LineasLog(), (QStringList{QStringLiteral("Iniciando envío..."),
                                        QStringLiteral("a@x.test --> abierto en el programa de correo del escritorio para enviarlo desde allí"),
                                        QStringLiteral("b@x.test --> abierto en el programa de correo del escritorio para enviarlo desde allí")}));
    EXPECT_EQ(CierraAbiertos(), 2);
}

TEST_F(Escritorio, SinProgramaDeCorreoLaTandaSeDetieneConSuError)
{
    Prepara(false);
    GuionMensajes guion({});
    EnviaCorreo(QStringLiteral("a@x.test; b@x.test"), {}, {}, {}, QStringLiteral("Aviso"), QStringLiteral("Hola"), false, true);
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, u"Error: No hay ningún programa de correo configurado en el escritorio");
    const QStringList log = LineasLog();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[1].startsWith(u"a@x.test --> envio ERROR")) << log[1].toStdString();
    ASSERT_TRUE(TfrmEnviarMail::Ultima());
    EXPECT_FALSE(TfrmEnviarMail::Ultima()->btnCerrar->isHidden());
}

} // namespace
