// The two-line choice files: the certificate is found again by its name.
#include <gtest/gtest.h>

#include "invoicing/rutas_prueba.h"
#include "invoicing/verifactu/eleccionCertificado.h"

TEST(EleccionCertificado, SeEncuentraPorElNombreNoPorLaPosicion)
{
    RutasPrueba rutas;
    const QString fichero = rutas.Fichero(QStringLiteral("1.ini"));
    // Chosen as the first of the list; a certificate imported since sorts before it.
    ASSERT_FALSE(EscribeEleccionCertificado(fichero, 0, QStringLiteral("CN = PROPIETARIO B")));
    EXPECT_EQ(rutas.Lee(QStringLiteral("1.ini")), QByteArray("0\nCN = PROPIETARIO B\n"));
    const struct { QStringList lista; int esperada; const char *porque; } casos[] = {
        {{QStringLiteral("CN = PROPIETARIO B")}, 0, "the list as it was"},
        {{QStringLiteral("CN = PROPIETARIO A"), QStringLiteral("CN = PROPIETARIO B")}, 1, "one added before it"},
        {{QStringLiteral("CN = PROPIETARIO A")}, -1, "gone from the store: nothing chosen, never another one"},
        {{}, -1, "an empty store"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(PosicionCertificado(fichero, c.lista), c.esperada) << c.porque;
    EXPECT_EQ(PosicionCertificado(rutas.Fichero(QStringLiteral("no-existe.ini")), {QStringLiteral("CN = X")}), -1);
    EXPECT_EQ(LeeNombreCertificado(fichero), QStringLiteral("PROPIETARIO B"));
    EXPECT_TRUE(EscribeEleccionCertificado(rutas.Fichero(QStringLiteral("no/existe/1.ini")), 0, QStringLiteral("CN = X")));
}
