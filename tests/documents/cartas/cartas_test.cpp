// Letters for many: the mass-letter window over the sample building 1234 (every tenant marked at
// opening, the other buildings' marks untouched, a tenant unticked by hand gets no letter), and the
// pending-receipts circular (one letter per payer with its unpaid, not cancelled receipts).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/statements.h"
#include "documents/cartas/cartas.h"
#include "documents/cartas/uMailing.h"
#include "documents/informes/informePersonalizado.h"
#include "documents/informes/documentosMostrados.h"
#include "platform/office/lector_docx.h"
#include "support/entorno_prueba.h"

namespace {

class Cartas : public ::testing::Test
{
protected:
    EntornoPrueba entorno;
    DocumentosMostrados documentos;
    QStringList &mostrados = documentos.lista;

    static QStringList Nombres(const QString &sql)
    {
        QStringList nombres;
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(sql);
        for (q.Open(); !q.Eof(); q.Next())
            nombres.append(q.FieldByName(QStringLiteral("APEYNOM")).AsString().trimmed());
        nombres.sort();
        return nombres;
    }
};

TEST_F(Cartas, EnvioMasivoMarcaLaFincaYSoloLosMarcadosRecibenCarta)
{
    entorno.Ejecuta(QStringLiteral("update alq_inquilinos set marca = 'S' where codfinca <> 1234"));
    const int otrasMarcadas = entorno.Entero(QStringLiteral("select count(*) from alq_inquilinos where codfinca <> 1234"));
    TfrmMailing frm(1234);
    EXPECT_TRUE(frm.cbTodos->isChecked());
    const int inquilinos = entorno.Entero(QStringLiteral("select count(*) from alq_inquilinos where codfinca = 1234"));
    ASSERT_GE(inquilinos, 3);
    EXPECT_EQ(entorno.Entero(QStringLiteral("select count(*) from alq_inquilinos where codfinca = 1234 and marca = 'S'")), inquilinos);
    EXPECT_EQ(entorno.Entero(QStringLiteral("select count(*) from alq_inquilinos where codfinca <> 1234 and marca = 'S'")),
              otrasMarcadas);

    // Ticking a filter unticks "A todos los Inquilinos"; going back to it lists everyone again.
    frm.cbSinMail->setChecked(true);
    EXPECT_FALSE(frm.cbTodos->isChecked());
    EXPECT_EQ(frm.qryInquilinos->RecordCount(),
              entorno.Entero(QStringLiteral("select count(*) from alq_inquilinos where codfinca = 1234 and (mail is null or mail = '')")));
    frm.cbTodos->setChecked(true);
    EXPECT_FALSE(frm.cbSinMail->isChecked());
    ASSERT_EQ(frm.qryInquilinos->RecordCount(), inquilinos);

    // The user unticks the first tenant of the list.
    frm.qryInquilinos->First();
    const QString quitado = frm.qryInquilinos->FieldByName(QStringLiteral("APEYNOM")).AsString().trimmed();
    frm.qryInquilinos->Edit();
    frm.qryInquilinos->FieldByName(QStringLiteral("MARCA")) = "N";
    frm.qryInquilinos->Post();
    frm.cbPlantilla->setCurrentText(QStringLiteral("CARTA"));
    {
        GuionMensajes guion({});
        frm.bImprimirClick();
        EXPECT_TRUE(guion.Mostrados().empty());
    }
    ASSERT_EQ(mostrados.size(), 1);
    const auto leido = pruebas::LeeDocx(mostrados[0]);
    ASSERT_TRUE(leido.valido) << leido.error.toStdString();
    EXPECT_EQ(leido.saltosPagina, inquilinos - 2);
    // Each letter opens with the tenant's name.
    QStringList esperados = Nombres(QStringLiteral("select apeynom from alq_inquilinos where codfinca = 1234"));
    QStringList destinatarios;
    for (const QString &p : leido.parrafos)
        if (esperados.contains(p.trimmed()))
            destinatarios.append(p.trimmed());
    destinatarios.sort();
    esperados.removeOne(quitado);
    EXPECT_EQ(destinatarios, esperados);
}

TEST_F(Cartas, SinModelosDeCartaAvisa)
{
    db::Dataset lista(dm->datos, dm->transacion);
    GuionMensajes guion({});
    ImprimeCarta(lista, QString(), 1234);
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("No existen modelos de cartas predefinidos"));
    EXPECT_TRUE(mostrados.isEmpty());
}

TEST_F(Cartas, CircularUnaCartaPorPagadorConSusPendientes)
{
    // Payer 7: 540 with 100 paid (440 owed), one paid in full, one cancelled; payer 0 has the two
    // sample receipts of building 12 (2.401,25 and 60).
    const char *recibos[] = {"9101, 540, 100, NULL", "9102, 540, 540, NULL", "9103, 300, 0, '2025-01-10'"};
    for (const char *r : recibos)
        entorno.Ejecuta(QStringLiteral("insert into alq_volunta (codrecaudacion, euroimporte, aeuroimporte, fechabaja, codinquilino, "
                                       "codpagador, apeynom, inmueble, refrecibo, fechaemision, codfinca, codinmueble, codremesas) "
                                       "values (%1, 7, 7, 'ANA O''NEILL', 'DE ESPAÑA 1 3 A', '0000000100', '2025-05-01', 1234, 201, 1)")
                            .arg(QLatin1String(r)));
    {
        GuionMensajes guion({});
        ImprimeCircular(QString(), QString());
        EXPECT_TRUE(guion.Mostrados().empty());
    }
    ASSERT_EQ(mostrados.size(), 1);
    const auto leido = pruebas::LeeDocx(mostrados[0]);
    ASSERT_TRUE(leido.valido) << leido.error.toStdString();
    ASSERT_EQ(leido.tablas.size(), 2);
    EXPECT_EQ(leido.tablas[0].last(), QStringLiteral("Total pendiente||||2.461,25"));
    EXPECT_EQ(leido.tablas[1].size(), 3);    // heading, the one receipt owed, total
    EXPECT_EQ(leido.tablas[1].last(), QStringLiteral("Total pendiente||||440,00"));

    // A building name with a quote is a name like any other: no letter, and no failure.
    mostrados.clear();
    GuionMensajes guion({});
    ImprimeCircular(QStringLiteral("O'DONNELL"), QStringLiteral("O'DONNELL"));
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, QString::fromLatin1(TextoNoExistenRegistros));
}

} // namespace
