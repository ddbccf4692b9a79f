/*
 * Runs a private D-Bus session bus and a keyring daemon as child processes for the test process.
 * The constructor prepares a folder, points the environment at it, starts the bus, then starts the
 * keyring and feeds it a password through a pipe. Each daemon is polled for until it is ready, and
 * a step that fails records its reason in fallo_ and ends the setup. The destructor stops both
 * children and deletes the folder.
 */
#include "secretos_prueba.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>

extern char **environ;

namespace {

int Lanza(const std::vector<std::string> &argumentos, int entrada = -1)
{
    std::vector<char *> argv;
    for (const std::string &a : argumentos)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    // The duplicate made by dup2 does not carry close-on-exec, so the child keeps its standard
    // input while the original pipe ends close.
    if (entrada >= 0)
        posix_spawn_file_actions_adddup2(&acciones, entrada, STDIN_FILENO);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    // posix_spawnp returns the error number itself; a failure becomes -1, which Termina skips.
    return error == 0 ? pid : -1;
}

void Termina(int pid)
{
    // kill would take -1 or 0 as a group of processes, not as one child.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Tries up to 100 times with 50 ms between tries: about 5 s of sleeping, plus whatever the
// condition itself takes.
bool Espera(const std::function<bool()> &condicion)
{
    for (int i = 0; i < 100; ++i) {
        if (condicion())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Asks the bus itself who owns the name, which does not start the service as a side effect.
bool ServicioEnElBus()
{
    QProcess pregunta;
    pregunta.start(QStringLiteral("dbus-send"),
                   {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
                    QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                    QStringLiteral("string:org.freedesktop.secrets")});
    pregunta.waitForFinished(5000);
    return pregunta.readAllStandardOutput().contains("boolean true");
}

} // namespace

SecretosPrueba &SecretosPrueba::Servicio()
{
    static SecretosPrueba servicio;
    return servicio;
}

SecretosPrueba::SecretosPrueba()
{
    carpeta_ = QDir::tempPath() + QStringLiteral("/quorvante-secretos-%1").arg(getpid());
    QDir(carpeta_).removeRecursively();
    for (const char *sub : {"run", "datos", "config"})
        QDir().mkpath(carpeta_ + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(carpeta_ + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The keyring's files and sockets stay in the test's folder, and every child inherits the bus.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(carpeta_ + QStringLiteral("/run")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(carpeta_ + QStringLiteral("/datos")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(carpeta_ + QStringLiteral("/config")));
    const QString socket = carpeta_ + QStringLiteral("/bus");
    // Set before any child starts, since Lanza passes on the current environ.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(socket));

    // With --nofork the pid kept in bus_ stays that of the daemon, so Termina can stop it.
    bus_ = Lanza({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket.toStdString()});
    if (bus_ < 0 || !Espera([&] { return QFile::exists(socket); })) {
        fallo_ = QStringLiteral("no arranca dbus-daemon");
        return;
    }
    // The login keyring is created, unlocked, with the password read from standard input (an empty
    // one creates none).
    int tubo[2];
    // Close-on-exec: a write end left open in the child would keep it waiting for the password.
    if (pipe2(tubo, O_CLOEXEC) != 0) {
        fallo_ = QStringLiteral("no se puede crear una tubería");
        return;
    }
    llavero_ = Lanza({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, tubo[0]);
    close(tubo[0]);
    const char clave[] = "llavero-de-prueba";
    // sizeof counts the closing NUL, so 17 of its 18 bytes are sent.
    const bool escrita = write(tubo[1], clave, sizeof clave - 1) == ssize_t(sizeof clave - 1);
    close(tubo[1]);
    if (!escrita) {
        fallo_ = QStringLiteral("no se puede dar la clave al llavero");
        return;
    }
    if (llavero_ < 0 || !Espera(ServicioEnElBus))
        fallo_ = QStringLiteral("no arranca gnome-keyring-daemon");
}

SecretosPrueba::~SecretosPrueba()
{
    Termina(llavero_);
    Termina(bus_);
    QDir(carpeta_).removeRecursively();
}
