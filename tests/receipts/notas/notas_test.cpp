// Receipt notes: the dialog's checks, the picker's filters, its answer and its delete.
#include "receipts/prueba_impresion.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "core/comun/umensajes.h"
#include "core/ventanas/edicion.h"
#include "receipts/notas/notas.h"
#include "receipts/notas/uListadoNotas.h"
#include "receipts/notas/uNotas.h"
#include "support/modal.h"

namespace {


class NotasTest : public pruebas::PruebaImpresion
{
protected:
    NotasTest()
    {
        for (const char *fila : {"1, 'PAGO EN EFECTIVO'", "10, 'PAGO POR BANCO'", "15, 'AVISO'", "100, 'PARKING'", "2, 'OBRAS'"})
            entorno.Ejecuta(QStringLiteral("INSERT INTO NOTAS (CODIGO, TITULO) VALUES (%1)").arg(QLatin1String(fila)));
        entorno.Ejecuta(QStringLiteral("UPDATE NOTAS SET DESCRIPCION = 'Texto de la nota 15' WHERE CODIGO = 15"));
    }
    static QList<int> Codigos(TfrmListadoNotas &frm)
    {
        QList<int> codigos;
        for (frm.qryNotas->First(); !frm.qryNotas->Eof(); frm.qryNotas->Next())
            codigos << frm.qryNotas->FieldByName(QStringLiteral("CODIGO")).AsInteger();
        frm.qryNotas->First();
        return codigos;
    }
};

} // namespace

TEST(CompruebaNota, EnSuOrden)
{
    int preguntas = 0;
    const auto existe = [&preguntas](int codigo) { ++preguntas; return codigo == 7; };
    const struct { TDatosNota datos; const char *texto, *campo; int preguntas; } casos[] = {
        {{QStringLiteral("  "), QStringLiteral("TITULO"), true}, "Debe indicar el código de la nota", "CODIGO", 0},
        // A code without a title is refused before the database is asked.
        {{QStringLiteral("8"), QStringLiteral(" "), true}, "Debe indicar el título de la nota", "TITULO", 0},
        {{QStringLiteral("7"), QStringLiteral("TITULO"), true}, "El código ya existe", "CODIGO", 1},
        {{QStringLiteral("7"), QStringLiteral("TITULO"), false}, nullptr, nullptr, 0},     // a change never tests its code
        {{QStringLiteral("8"), QStringLiteral("TITULO"), true}, nullptr, nullptr, 1},
    };
    for (const auto &c : casos) {
        preguntas = 0;
        const auto rechazo = CompruebaNota(c.datos, existe);
        ASSERT_EQ(rechazo.has_value(), c.texto != nullptr) << c.datos.codigo.toStdString();
        if (rechazo) {
            EXPECT_EQ(rechazo->texto, QString::fromUtf8(c.texto));
            EXPECT_EQ(rechazo->campo, QLatin1String(c.campo));
        }
        EXPECT_EQ(preguntas, c.preguntas);
    }
}

TEST_F(NotasTest, FiltrosPorCodigoYTitulo)
{
    TfrmListadoNotas frm;
    EXPECT_EQ(Codigos(frm), (QList<int>{1, 2, 10, 15, 100}));
    const struct { bool codigo; const char *texto; QList<int> esperados; } casos[] = {
        {true, "1", {1, 10, 15, 100}},
        {false, "PA", {1, 10, 100}},          // the title's condition replaces the code's
        {false, "pa", {}},                    // case as typed
        {false, "O'", {}},                    // a quote is only text
        {true, "  ", {1, 2, 10, 15, 100}},
    };
    for (const auto &c : casos) {
        c.codigo ? frm.edCodigoChange(QString::fromUtf8(c.texto)) : frm.edTituloChange(QString::fromUtf8(c.texto));
        EXPECT_EQ(Codigos(frm), c.esperados) << c.texto;
    }
}

TEST_F(NotasTest, SelectorDevuelveLaNotaAceptadaOCero)
{
    const struct { bool acepta; int codigo; bool aceptado; } casos[] = {{true, 15, true}, {false, 0, false}};
    for (const auto &c : casos) {
        AlAbrirseModal([acepta = c.acepta](QWidget *w) {
            auto *frm = qobject_cast<TfrmListadoNotas *>(w);
            ASSERT_NE(frm, nullptr);
            frm->edCodigoChange(QStringLiteral("15"));
            acepta ? frm->bAceptarClick() : frm->bCancelar->click();
        });
        int codigo = -1;
        bool aceptado = !c.aceptado;
        SeleccionaNota(codigo, aceptado);
        EXPECT_EQ(codigo, c.codigo);
        EXPECT_EQ(aceptado, c.aceptado);
    }
}

TEST_F(NotasTest, BorrarPreguntaYBorraLaNotaActual)
{
    TfrmListadoNotas frm;
    frm.edCodigoChange(QStringLiteral("10"));
    {
        GuionMensajes guion({kNo});
        frm.bBorrarClick();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("¿Está seguro de eliminar la nota seleccionada?"));
        EXPECT_EQ(guion.Mostrados()[0].tipo, kConfirmacion);
    }
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM NOTAS WHERE CODIGO = 10")), 1);
    GuionMensajes guion({kSi});
    frm.bBorrarClick();
    EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM NOTAS WHERE CODIGO = 10")), 0);
    EXPECT_EQ(Codigos(frm), QList<int>{100});      // still under the filter "10"
}

TEST_F(NotasTest, AltaRechazaUnCodigoRepetidoYGrabaUnoNuevo)
{
    const struct { int codigo; const char *mensaje; int notas; } casos[] = {
        {15, "El código ya existe", 5},
        {20, nullptr, 6},
    };
    for (const auto &c : casos) {
        std::vector<QString> textos;
        AlAbrirseModal([&, codigo = c.codigo](QWidget *w) {
            auto *frm = qobject_cast<TfrmNotas *>(w);
            ASSERT_NE(frm, nullptr);
            ASSERT_TRUE(frm->Nueva());
            frm->qryDatos->FieldByName(QStringLiteral("CODIGO")) = codigo;
            frm->qryDatos->FieldByName(QStringLiteral("TITULO")) = QStringLiteral("NUEVA");
            GuionMensajes guion({kSi, kSi});
            frm->bPostClick();
            for (const MensajeMostrado &m : guion.Mostrados())
                textos.push_back(m.texto);
            if (frm->isVisible()) {
                DescartaCambios(*frm->qryDatos);
                frm->close();
            }
        });
        AltaNota();
        EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM NOTAS")), c.notas) << c.codigo;
        ASSERT_FALSE(textos.empty());
        if (c.mensaje) {
            EXPECT_EQ(textos.front(), QString::fromUtf8(c.mensaje));
        } else {
            EXPECT_EQ(entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM NOTAS WHERE CODIGO = 20 AND TITULO = 'NUEVA'")), 1);
        }
    }
}
