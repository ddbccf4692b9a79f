#pragma once
// A virtual X display (Xvfb, 1366 x 768) of the test's own, for what must show real windows, and
// the windows on it as xwininfo sees them: independent of the program that made them.

#include <optional>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

class PantallaVirtual
{
public:
    // Tries a few display numbers away from those a desktop uses; Activa() tells whether one started.
    PantallaVirtual()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            fallo_ = QStringLiteral("Xvfb is not installed (package xvfb)");
            return;
        }
        const int base = 200 + int(QRandomGenerator::global()->bounded(600));
        for (int n = base; n < base + 20 && nombre_.isEmpty(); ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            proceso_.setProcessChannelMode(QProcess::MergedChannels);
            proceso_.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                  QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!proceso_.waitForStarted(5000))
                continue;
            QElapsedTimer espera;
            espera.start();
            while (proceso_.state() == QProcess::Running && espera.elapsed() < 10000) {
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) && Ventanas().has_value()) {
                    nombre_ = QStringLiteral(":%1").arg(n);
                    break;
                }
                proceso_.waitForFinished(100);
            }
            if (nombre_.isEmpty()) {
                fallo_ = QString::fromLocal8Bit(proceso_.readAll());
                proceso_.kill();
                proceso_.waitForFinished(5000);
            }
        }
        if (nombre_.isEmpty() && fallo_.isEmpty())
            fallo_ = QStringLiteral("no free display number");
    }
    ~PantallaVirtual()
    {
        if (proceso_.state() != QProcess::NotRunning) {
            proceso_.terminate();
            if (!proceso_.waitForFinished(5000)) {
                proceso_.kill();
                proceso_.waitForFinished(5000);
            }
        }
    }
    PantallaVirtual(const PantallaVirtual &) = delete;
    PantallaVirtual &operator=(const PantallaVirtual &) = delete;

    bool Activa() const { return !nombre_.isEmpty(); }
    QString Fallo() const { return fallo_; }
    // ":N", for DISPLAY.
    QString Nombre() const { return nombre_; }

    // The names of the windows on the display that are mapped and viewable; nothing when xwininfo
    // cannot read the display.
    std::optional<QStringList> Ventanas() const
    {
        const QString pantalla = nombre_.isEmpty() ? QStringLiteral(":%1").arg(Numero()) : nombre_;
        QProcess arbol;
        arbol.start(QStringLiteral("xwininfo"), {QStringLiteral("-display"), pantalla, QStringLiteral("-root"), QStringLiteral("-tree")});
        if (!arbol.waitForFinished(10000) || arbol.exitStatus() != QProcess::NormalExit || arbol.exitCode() != 0)
            return std::nullopt;
        QStringList nombres;
        static const QRegularExpression linea(QStringLiteral(R"re(^\s*(0x[0-9a-f]+) "(.*)":)re"));
        for (const QString &l : QString::fromUtf8(arbol.readAllStandardOutput()).split(u'\n')) {
            const QRegularExpressionMatch m = linea.match(l);
            if (!m.hasMatch())
                continue;
            QProcess una;
            una.start(QStringLiteral("xwininfo"), {QStringLiteral("-display"), pantalla, QStringLiteral("-id"), m.captured(1)});
            if (una.waitForFinished(10000) && una.readAllStandardOutput().contains("Map State: IsViewable"))
                nombres << m.captured(2);
        }
        return nombres;
    }
    // Waits up to `ms` for a viewable window whose name contains `texto`.
    bool EsperaVentana(const QString &texto, int ms) const
    {
        QElapsedTimer espera;
        espera.start();
        do {
            if (const auto v = Ventanas(); v && !v->filter(texto).isEmpty())
                return true;
            QThread::msleep(200);
        } while (espera.elapsed() < ms);
        return false;
    }

private:
    int Numero() const { return proceso_.arguments().value(0).mid(1).toInt(); }
    QProcess proceso_;
    QString nombre_;
    QString fallo_;
};
