#pragma once
// Reading CSB 58 files back in the tests: records, fields by their 1-based positions, tables of fields.

#include <initializer_list>

#include <gtest/gtest.h>

#include <QByteArrayList>

namespace pruebas {

// The records of a file, without their line ends.
inline QByteArrayList RegistrosCsb58(const QByteArray &bytes)
{
    QByteArrayList registros = bytes.split('\n');
    if (!registros.isEmpty() && registros.last().isEmpty())
        registros.removeLast();
    for (QByteArray &r : registros)
        if (r.endsWith('\r'))
            r.chop(1);
    return registros;
}

inline QByteArray Campo(const QByteArray &registro, int desde, int hasta)
{
    return registro.mid(desde - 1, hasta - desde + 1);
}

inline QByteArrayList Codigos(const QByteArrayList &registros)
{
    QByteArrayList codigos;
    for (const QByteArray &r : registros)
        codigos << r.left(4);
    return codigos;
}

struct CampoEsperado
{
    int registro, desde, hasta;
    QByteArray esperado;
};

// Every record 162 bytes long, and each field of the table where it should be.
inline void CompruebaCampos(const QByteArrayList &registros, std::initializer_list<CampoEsperado> campos)
{
    for (const QByteArray &r : registros)
        EXPECT_EQ(r.size(), 162) << r.left(4).constData();
    for (const auto &c : campos) {
        ASSERT_LT(c.registro, registros.size());
        EXPECT_EQ(Campo(registros.at(c.registro), c.desde, c.hasta), c.esperado)
            << "record " << c.registro << " (" << registros.at(c.registro).left(4).constData() << ") positions "
            << c.desde << "-" << c.hasta;
    }
}

} // namespace pruebas
