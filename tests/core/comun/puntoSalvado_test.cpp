#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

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

// What the data module hears, in order.
struct Anuncios
{
    Anuncios()
    {
        QObject::connect(dm, &Tdm::DatosCambiados, &receptor,
                         [this](const QString &tabla, const QVariant &clave) { oidos.emplace_back(tabla, clave); });
    }
    QObject receptor;
    std::vector<std::pair<QString, QVariant>> oidos;
};

using Oidos = std::vector<std::pair<QString, QVariant>>;

TEST(PuntoSalvado, AnunciaLoQueEscribeUnaVezYSoloSiSeConserva)
{
    EntornoPrueba entorno;
    Anuncios anuncios;
    {
        PuntoSalvado punto("PRUEBA");
        punto.Writes(QStringLiteral("alq_remesas"), 704);
        punto.Writes(QStringLiteral("ALQ_REMESAS"), 704);     // declared twice: told once
        punto.Writes(QStringLiteral("ALQ_VOLUNTA"), 1);
        punto.Writes(QStringLiteral("ALQ_VOLUNTA"), 2);       // two rows of one table: any row
        Inserta(704);
        EXPECT_TRUE(anuncios.oidos.empty()) << "nothing before it is kept";
        punto.Confirma();
    }
    EXPECT_EQ(anuncios.oidos, (Oidos{{QStringLiteral("ALQ_REMESAS"), 704}, {QStringLiteral("ALQ_VOLUNTA"), QVariant()}}));

    anuncios.oidos.clear();
    try {
        PuntoSalvado punto("PRUEBA");
        punto.Writes(QStringLiteral("ALQ_REMESAS"));
        Inserta(705);
        Inserta(705);                                          // refused: undone, so never told
        punto.Confirma();
    } catch (const std::exception &) {
    }
    {
        PuntoSalvado punto("PRUEBA");                          // gone without confirming
        punto.Writes(QStringLiteral("ALQ_REMESAS"));
        Inserta(706);
    }
    EXPECT_TRUE(anuncios.oidos.empty());

    // Committed as a whole: told once the commit is through.
    {
        PuntoSalvado punto("PRUEBA");
        punto.Writes(QStringLiteral("ALQ_REMESAS"), 707);
        Inserta(707);
        punto.ConfirmaYGraba();
    }
    EXPECT_EQ(anuncios.oidos, (Oidos{{QStringLiteral("ALQ_REMESAS"), 707}}));
}

// A step made of steps: what the inner ones keep is told when the outer one is kept, once; never
// when the outer one is undone after all.
TEST(PuntoSalvado, UnoDentroDeOtroAnunciaConElDeFuera)
{
    EntornoPrueba entorno;
    Anuncios anuncios;
    for (const bool conserva : {false, true}) {
        anuncios.oidos.clear();
        {
            PuntoSalvado fuera("FUERA");
            for (const int codigo : {708, 709}) {
                PuntoSalvado dentro("DENTRO");
                dentro.Writes(QStringLiteral("ALQ_REMESAS"), codigo);
                Inserta(codigo);
                dentro.Confirma();
            }
            EXPECT_TRUE(anuncios.oidos.empty()) << "the outer step still open";
            if (conserva)
                fuera.Confirma();
        }
        EXPECT_EQ(anuncios.oidos, (conserva ? Oidos{{QStringLiteral("ALQ_REMESAS"), QVariant()}} : Oidos{})) << conserva;
        EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from ALQ_REMESAS where CODREMESAS in (708, 709)")),
                  conserva ? 2 : 0);
    }
    // A savepoint of another transaction is a step of its own.
    anuncios.oidos.clear();
    db::Transaction otra;
    otra.SetDefaultDatabase(dm->datos);
    {
        PuntoSalvado fuera("FUERA");
        db::Savepoint aparte(dm->datos, otra, QStringLiteral("APARTE"));
        aparte.Writes(QStringLiteral("ALQ_FINCAS"));
        aparte.Release();
        EXPECT_EQ(anuncios.oidos, (Oidos{{QStringLiteral("ALQ_FINCAS"), QVariant()}}));
    }
    otra.Commit();
}

} // namespace
