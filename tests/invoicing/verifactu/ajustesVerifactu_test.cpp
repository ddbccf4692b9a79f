// The VeriFactu settings readers over a copy of the template databases.
#include <gtest/gtest.h>

#include <QDir>

#include "core/comun/umensajes.h"
#include "invoicing/rutas_prueba.h"
#include "invoicing/verifactu/ajustesVerifactu.h"
#include "support/entorno_prueba.h"

namespace {

class AjustesTest : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
    RutasPrueba rutas;
};

} // namespace

TEST_F(AjustesTest, PropietarioActivoYFechaDeInicio)
{
    const struct { const char *entorno; const char *fecha; bool activo; QDate inicio; const char *porque; } casos[] = {
        {"'Activado modalidad Verifactu'", "'2025-10-01 17:30:00'", true, QDate(2025, 10, 1), "the time of day is dropped"},
        {"'No activado'", "'2025-10-01'", false, QDate(2025, 10, 1), "switched off"},
        {"'NO ACTIVADO'", "NULL", false, FechaVerifactuMinima, "in any case; no date: every receipt counts"},
        {"'no activado  '", "NULL", false, FechaVerifactuMinima, "blank-padded"},
        {"''", "NULL", false, FechaVerifactuMinima, "empty"},
        {"NULL", "NULL", false, FechaVerifactuMinima, "never set"},
    };
    for (const auto &c : casos) {
        entorno.Ejecuta(QStringLiteral("UPDATE ALQ_PROPIETARIOS SET VERIFACTU_ENTORNO = %1, VERIFACTU_FECHAINICIO = %2 "
                                       "WHERE CODIGO = 1")
                            .arg(QString::fromUtf8(c.entorno), QString::fromUtf8(c.fecha)));
        VerifactuFechaInicioPropietario = QDate(2000, 1, 1);
        EXPECT_EQ(VerifactuActivoPropietario(1), c.activo) << c.porque;
        EXPECT_EQ(VerifactuFechaInicioPropietario, c.inicio) << c.porque;
    }
    VerifactuFechaInicioPropietario = QDate(2000, 1, 1);
    EXPECT_FALSE(VerifactuActivoPropietario(999));
    EXPECT_EQ(VerifactuFechaInicioPropietario, FechaVerifactuMinima) << "no such owner";
}

TEST_F(AjustesTest, ConfiguracionDeLaEmpresa)
{
    const struct { const char *fila; bool obligada; const char *impuesto; QDate inicio; const char *porque; } casos[] = {
        {"'S', '03 - IGIC ( Canarias )', '2025-10-01 09:15:00'", true, "03", QDate(2025, 10, 1), "obliged"},
        {"'N', '02 - IPSI ( Ceuta y Melilla )', NULL", false, "02", FechaVerifactuMinima, "not obliged"},
        {"'S', '', NULL", true, "01", FechaVerifactuMinima, "no tax: VAT"},
        {"NULL, NULL, NULL", false, "01", FechaVerifactuMinima, "never configured"},
    };
    for (const auto &c : casos) {
        entorno.Ejecuta(QStringLiteral("DELETE FROM VERIFACTU"));
        entorno.Ejecuta(QStringLiteral("INSERT INTO VERIFACTU (CODIGO, EMPRESA_OBLIGADA, IMPUESTO, FECHAINICIO) "
                                       "VALUES (1, %1)")
                            .arg(QString::fromUtf8(c.fila)));
        EXPECT_EQ(LeerConfiguracionVerifactu(), c.obligada) << c.porque;
        EXPECT_EQ(VerifactuImpuesto, QString::fromUtf8(c.impuesto)) << c.porque;
        EXPECT_EQ(VerifactuFechaInicio, c.inicio) << c.porque;
    }
    entorno.Ejecuta(QStringLiteral("DELETE FROM VERIFACTU"));
    VerifactuImpuesto = QStringLiteral("03");
    EXPECT_FALSE(LeerConfiguracionVerifactu());
    EXPECT_EQ(VerifactuImpuesto, QStringLiteral("01"));
    EXPECT_EQ(VerifactuFechaInicio, FechaVerifactuMinima);
}

TEST_F(AjustesTest, CertificadoDelPropietarioYDeLaEmpresa)
{
    const QString carpeta = rutas.Fichero(QStringLiteral("CERTIFICADOS_PROPIETARIOS"));
    const struct { const char *contenido; const char *nombre; const char *porque; } casos[] = {
        {nullptr, "", "no file"},
        {"2\nCN = GARCIA LOPEZ ANA - 12345678Z\n", "GARCIA LOPEZ ANA - 12345678Z", "line 2 without its prefix"},
        {"7\r\nCN = ALQUILERES SL  \r\n", "ALQUILERES SL", "written on another system"},
        {"-1\n\n", "", "nothing chosen"},
        {"0\n", "", "no line 2"},
    };
    for (const auto &c : casos) {
        QDir(carpeta).removeRecursively();
        QFile::remove(rutas.Fichero(QStringLiteral("verifactuv.ini")));
        if (c.contenido) {
            QDir().mkpath(carpeta);
            ASSERT_TRUE(rutas.Escribe(QStringLiteral("CERTIFICADOS_PROPIETARIOS/5.ini"), c.contenido));
            ASSERT_TRUE(rutas.Escribe(QStringLiteral("verifactuv.ini"), c.contenido));
        }
        const bool falta = QString::fromUtf8(c.nombre).isEmpty();
        for (const bool propietario : {true, false}) {
            GuionMensajes guion({});
            QString nombre = QStringLiteral("anterior");
            if (propietario)
                CertificadoPropietario(5, nombre);
            else
                CertificadoVerifactu(nombre);
            EXPECT_EQ(nombre, QString::fromUtf8(c.nombre)) << c.porque;
            ASSERT_EQ(guion.Mostrados().size(), falta ? 1u : 0u) << c.porque;
            if (falta) {
                EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromUtf8(TextoSinCertificado));
                EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion);
            }
        }
        // The owner's reader makes the folder the owners window writes into.
        EXPECT_TRUE(QDir(carpeta).exists()) << c.porque;
    }
}
