#pragma once
// Whole-file reads and writes for tests that check what the program leaves on disk.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray Contenido(const QString &fichero)
{
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se puede leer>");
}

inline void Escribe(const QString &fichero, const QByteArray &bytes)
{
    QFile f(fichero);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << fichero.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}
