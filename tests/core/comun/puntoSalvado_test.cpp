#include <gtest/gtest.h>

#include <stdexcept>

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "db/db.h"
#include "support/entorno_prueba.h"

namespace {

int Cuenta(const QString &sql) { return db::VariantToInteger(db::ReadValue(dm->datos, dm->transacion, sql)); }

int Remesas() { return Cuenta(QStringLiteral("select count(*) from ALQ_REMESAS")); }

void Inserta(int codigo)
{
    db::ExecSql(dm->datos, dm->transacion,
                QStringLiteral("insert into ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO) "
                               "values (:C, 'X', 'TODAY', 'TODAY')"),
                {{"C", codigo}});
}

TEST(PuntoSalvado, UnErrorAMitadNoDejaNadaDeLoSuyoYSiLoDeAntes)
{
    EntornoPrueba entorno;
    const int antes = Remesas();
    Inserta(700);                             // work of the transaction before the savepoint
    try {
        PuntoSalvado punto("PRUEBA");
        Inserta(701);
        Inserta(701);                         // refused: the key is taken
        punto.Confirma();
    } catch (const std::exception &) {
    }
    EXPECT_EQ(Remesas(), antes + 1) << "701 undone, 700 kept";
    {
        PuntoSalvado punto("PRUEBA");
        Inserta(702);
        punto.Confirma();
    }
    {
        PuntoSalvado punto("PRUEBA");         // left without confirming, as an early return does
        Inserta(703);
    }
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from ALQ_REMESAS where CODREMESAS in (700, 702)")), 2);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from ALQ_REMESAS where CODREMESAS in (701, 703)")), 0);
    EXPECT_EQ(db::ExecSql(dm->datos, dm->transacion,
                          QStringLiteral("update ALQ_REMESAS set TEXTOREMESA = 'Y' where CODREMESAS >= 700")),
              2);
}

} // namespace
