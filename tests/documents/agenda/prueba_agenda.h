#pragma once
// What the agenda's tests share: a private copy of the databases with a user logged in, unscripted
// messages failing the test, and the Python readers that check libical's work independently.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "core/base/defines.h"
#include "core/comun/umensajes.h"
#include "documents/agenda/agenda.h"
#include "support/entorno_prueba.h"

// A moment of 2026.
inline QDateTime T(int mes, int dia, int h, int m = 0) { return QDateTime(QDate(2026, mes, dia), QTime(h, m)); }

// Runs tests/documents/agenda/<script> with Debian's python3; its output lines.
inline QStringList Python(const QString &script, const QStringList &argumentos)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{qEnvironmentVariable("QUORVANTE_SOURCE_DIR") + QStringLiteral("/tests/documents/agenda/") + script} +
                argumentos);
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class PruebaAgenda : public ::testing::Test
{
protected:
    PruebaAgenda() : usuarioAnterior_(UsuarioActual) { UsuarioActual = QStringLiteral("ANA"); }
    ~PruebaAgenda() override { UsuarioActual = usuarioAnterior_; }
    void TearDown() override
    {
        for (const MensajeMostrado &m : sinGuion.Mostrados())
            ADD_FAILURE() << "message not scripted: " << m.texto.toStdString();
    }
    // A simple appointment of the user logged in, saved.
    TCita Cita(const QDateTime &inicio, int minutos, const QString &asunto = QStringLiteral("CITA"))
    {
        TCita c;
        c.inicio = inicio;
        c.finish = inicio.addSecs(minutos * 60);
        c.caption = asunto;
        GrabaCita(c, UsuarioAgenda());
        return c;
    }
    EntornoPrueba entorno;
    GuionMensajes sinGuion{{}};

private:
    QString usuarioAnterior_;
};
