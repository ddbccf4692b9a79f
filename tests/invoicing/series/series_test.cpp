#include <gtest/gtest.h>

#include <memory>

#include <QTableView>

#include "core/comun/umensajes.h"
#include "invoicing/series/series.h"
#include "invoicing/series/uAnoContable.h"
#include "masterdata/catalogos/uCatalogo.h"
#include "tests/masterdata/prueba_maestros.h"

namespace {

const char *const kPreguntaBorrado = "¿Está seguro de eliminar el registro actual? ";
const char *const kReferido = "Este registro no se puede eliminar porque está incluido en otras tablas";

TEST(Series, GuardaDeBorrado)
{
    const auto conRecibos = [](int codigo) { return codigo == 1 || codigo == 3; };
    const struct { int codigo; bool usada; const char *texto; int tipo; } casos[] = {
        {1, true, TextoSerieNoSeBorra, kInformacion},
        {1, false, TextoSerieNoSeBorra, kInformacion},   // series 1 even when no receipt uses it
        {3, true, TextoSerieConFacturas, kError},
        {2, false, nullptr, 0},
    };
    for (const auto &c : casos) {
        const auto aviso = GuardaBorradoSerie({{QStringLiteral("CODIGO"), c.codigo}},
                                              [&](int codigo) { return c.usada && conRecibos(codigo); });
        ASSERT_EQ(aviso.has_value(), c.texto != nullptr) << c.codigo;
        if (aviso) {
            EXPECT_EQ(aviso->texto, QString::fromUtf8(c.texto));
            EXPECT_EQ(aviso->tipo, c.tipo);
        }
    }
}

using VentanasFacturacion = PruebaVentanas;

std::unique_ptr<TfrmCatalogo> Abre(const TCatalogoRejilla &catalogo)
{
    auto w = std::make_unique<TfrmCatalogo>(catalogo);
    EXPECT_TRUE(w->Abre());
    w->show();
    return w;
}

void Teclea(TfrmCatalogo &w, const char *columna, const QString &texto)
{
    w.Celdas->EditaCelda(QLatin1String(columna));
    QLineEdit *celda = CeldaAbierta(w.cxGrid1);
    ASSERT_NE(celda, nullptr) << columna;
    celda->selectAll();
    Escribe(celda, texto);
}

void Graba(TfrmCatalogo &w)
{
    GuionMensajes guion({kSi});
    EXPECT_TRUE(w.bPostClick());
}

// What a delete showed, in order.
std::vector<MensajeMostrado> Borra(TfrmCatalogo &w, const QVariant &codigo)
{
    EXPECT_TRUE(w.qryDatos->Locate(QStringLiteral("CODIGO"), codigo));
    GuionMensajes guion({kSi});
    w.btnDelete->Click();
    dm->transacion.CommitRetaining();
    return guion.Mostrados();
}

// A new series takes its code from CODSERIE and at most three characters of prefix; series 1 and a
// series with receipts stay, an unused one goes after the question.
TEST_F(VentanasFacturacion, SeriesAltaPrefijoYBorrado)
{
    auto w = Abre(CatalogoSeries());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Series de Facturación"));
    w->btnInsert->Click();
    ASSERT_EQ(w->qryDatos->State(), db::DatasetState::Insert);
    EXPECT_EQ(w->cxGrid1DBTableView1->currentIndex().column(), w->Celdas->Columna(QStringLiteral("DESCRIPCION")));
    Teclea(*w, "DESCRIPCION", QStringLiteral("LOCALES"));
    Teclea(*w, "PREFIJO", QStringLiteral("LOCA"));
    Graba(*w);
    const int nueva = w->qryDatos->FieldByName(QStringLiteral("CODIGO")).AsInteger();
    EXPECT_GT(nueva, 1);
    EXPECT_EQ(TextoDe(QStringLiteral("SELECT PREFIJO || '|' || DESCRIPCION FROM SERIE_FACTURACION WHERE CODIGO = :CLAVE"), nueva),
              QStringLiteral("LOC|LOCALES"));

    // Series 1: refused before any question.
    auto vistos = Borra(*w, 1);
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].texto, QString::fromUtf8(TextoSerieNoSeBorra).remove(QStringLiteral("\r\n")));
    EXPECT_EQ(vistos[0].tipo, kInformacion);

    // A receipt issued in the new series keeps it.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET CODSERIE = %1 WHERE CODRECAUDACION = 9001").arg(nueva));
    vistos = Borra(*w, nueva);
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].texto, QStringLiteral("No se puede eliminar porque existen facturas en esta serie de facturación"));
    EXPECT_EQ(vistos[0].tipo, kError);
    EXPECT_EQ(TextoDe(QStringLiteral("SELECT CODIGO FROM SERIE_FACTURACION WHERE CODIGO = :CLAVE"), nueva), QString::number(nueva));

    // Without it, the series goes after the base window's question.
    entorno.Ejecuta(QStringLiteral("UPDATE ALQ_VOLUNTA SET CODSERIE = 1 WHERE CODRECAUDACION = 9001"));
    vistos = Borra(*w, nueva);
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].texto, QString::fromUtf8(kPreguntaBorrado));
    EXPECT_EQ(TextoDe(QStringLiteral("SELECT CODIGO FROM SERIE_FACTURACION WHERE CODIGO = :CLAVE"), nueva),
              QStringLiteral("<ninguna>"));
    w->close();
}

// A new rate gets the code ALQ_CODIVA gives (its cell cannot be typed in); a rate in use is refused
// by the references with the base window's message.
TEST_F(VentanasFacturacion, TiposIvaAltaYBorradoDeUnoEnUso)
{
    auto w = Abre(CatalogoTiposIva());
    w->btnInsert->Click();
    EXPECT_EQ(w->cxGrid1DBTableView1->currentIndex().column(), w->Celdas->Columna(QStringLiteral("PORCENTAJE")));
    w->Celdas->EditaCelda(QStringLiteral("CODIGO"));
    EXPECT_EQ(CeldaAbierta(w->cxGrid1), nullptr);
    Teclea(*w, "PORCENTAJE", QStringLiteral("7,5"));
    Graba(*w);
    EXPECT_EQ(TextoDe(QStringLiteral("SELECT CODIGO FROM COMUN_IVA WHERE PORCENTAJE = 7.5")), QStringLiteral("5"));

    const int usado = entorno.Entero(QStringLiteral("SELECT FIRST 1 CODIVA FROM ALQ_INMUEBLES WHERE CODIVA IS NOT NULL"));
    const auto vistos = Borra(*w, usado);
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[1].texto, QString::fromUtf8(kReferido));
    EXPECT_EQ(TextoDe(QStringLiteral("SELECT CODIGO FROM COMUN_IVA WHERE CODIGO = :CLAVE"), usado), QString::number(usado));
    w->close();
}

// The year typed is saved with the row; IRPF goes with it unseen.
TEST_F(VentanasFacturacion, AnoContableGuardaElAno)
{
    auto *w = new TfrmAnoContable;
    w->qryDatos->Open();
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Configuración de facturación"));
    EXPECT_EQ(w->Ficha->Editor(QStringLiteral("IRPF")), nullptr);
    w->btnInsert->Click();
    w->qryDatos->FieldByName(QStringLiteral("ANO")) = 2026;
    {
        GuionMensajes guion({kSi});
        EXPECT_TRUE(w->bPostClick());
    }
    dm->transacion.CommitRetaining();
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM ANOCONTABLE WHERE ANO IN (2024, 2026)")), 2);
    w->close();
}

} // namespace
