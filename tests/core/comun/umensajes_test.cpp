#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "core/comun/umensajes.h"
#include "support/modal.h"

TEST(QuitaSaltosLinea, QuitaSinReemplazar)
{
    const struct { QString texto; QString esperado; const char *porque; } casos[] = {
        {"tener \r\ninstalado", "tener instalado", "the blank before the break stays"},
        {"uno\ndos", "unodos", "LF alone: no blank is added"},
        {"uno\rdos\r\n\r\ntres", "unodostres", "CR alone and several breaks"},
        {"sin saltos", "sin saltos", "unchanged"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(QuitaSaltosLinea(c.texto), c.esperado) << c.porque;
}

TEST(GuionMensajes, DaLasRespuestasYRegistraCadaMensaje)
{
    GuionMensajes guion({7, 6});
    EXPECT_EQ(MostrarMensaje("¿Borrar?\r\n Seguro", 3, 3), 7);
    EXPECT_EQ(MostrarMensaje("¿Otra vez?", 3, 3), 6);
    EXPECT_EQ(guion.Pendientes(), 0u);
    ASSERT_EQ(guion.Mostrados().size(), 2u);
    EXPECT_EQ(guion.Mostrados()[0].texto, "¿Borrar? Seguro");
    EXPECT_EQ(guion.Mostrados()[0].tipo, 3);
    EXPECT_EQ(guion.Mostrados()[0].botones, 3);
    EXPECT_EQ(guion.Mostrados()[0].respuesta, 7);
    EXPECT_EQ(guion.Mostrados()[1].respuesta, 6);
}

TEST(GuionMensajes, SinRespuestasNuncaDiceSi)
{
    const struct { int botones; int esperado; const char *porque; } casos[] = {
        {4, 1, "OK only: OK"},
        {3, 7, "Sí and No: No, never Sí"},
        {7, 1, "all three: OK"},
        {8, 7, "bit 3 is No too"},
        {1, 2, "Sí only: as if closed"},
        {0, 2, "no button: as if closed"},
    };
    GuionMensajes guion({});
    for (const auto &c : casos)
        EXPECT_EQ(MostrarMensaje("texto", 0, c.botones), c.esperado) << c.porque;
    ASSERT_EQ(guion.Mostrados().size(), std::size(casos));
    EXPECT_EQ(guion.Mostrados()[1].respuesta, 7);
}

TEST(GuionMensajes, ElMasRecienteResponde)
{
    GuionMensajes fuera({6});
    {
        GuionMensajes dentro({7});
        EXPECT_EQ(MostrarMensaje("a", 3, 3), 7);
    }
    EXPECT_EQ(MostrarMensaje("b", 3, 3), 6);
    EXPECT_EQ(fuera.Mostrados().size(), 1u);
    EXPECT_EQ(GuionMensajes::Activo(), &fuera);
}

namespace {

// Shows the window without blocking, waits until it has the keyboard, and closes it afterwards
// whatever the test did, so that no test is left waiting on it.
class Ventana
{
public:
    Ventana(const QString &texto, int tipo, int botones)
    {
        frm.Prepara(texto, tipo, botones);
        frm.show();
        expuesta = QTest::qWaitForWindowActive(&frm);
    }
    ~Ventana() { frm.hide(); }

    void Pulsa(Qt::Key tecla)
    {
        QWidget *destino = QApplication::focusWidget() ? QApplication::focusWidget() : &frm;
        QTest::keyClick(destino, tecla);
    }

    TfrmMensajes frm;
    bool expuesta = false;
};

} // namespace

TEST(TfrmMensajes, EstadoInicial)
{
    TfrmMensajes frm;
    EXPECT_EQ(frm.windowTitle(), "Esperando acción del usuario");
    EXPECT_EQ(frm.lblProducto->text(), "Quorvante");
    EXPECT_TRUE(frm.edLibro->isReadOnly());
    EXPECT_EQ(frm.edLibro->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(frm.edLibro->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(frm.bYes->text(), "&Si");
    EXPECT_EQ(frm.bNo->text(), "&No");
    EXPECT_EQ(frm.bOk->text(), "&Ok");
    for (QPushButton *b : {frm.bYes, frm.bNo, frm.bOk}) {
        EXPECT_TRUE(b->isHidden()) << b->text().toStdString();
        EXPECT_FALSE(b->focusPolicy() & Qt::TabFocus) << b->text().toStdString() << " reachable with Tab";
    }
    for (QLabel *img : {frm.imgInformation, frm.imgWarning, frm.imgPregunta, frm.imgError}) {
        EXPECT_TRUE(img->isHidden());
        EXPECT_FALSE(img->pixmap().isNull());
    }
    EXPECT_FALSE(frm.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(frm.minimumSize(), frm.maximumSize()) << "fixed size";
}

TEST(TfrmMensajes, TituloEImagenDeCadaTipo)
{
    TfrmMensajes frm;
    const struct { int tipo; const char *titulo; QLabel *imagen; } casos[] = {
        {0, "Atención", frm.imgWarning},
        {1, "Error", frm.imgError},
        {2, "Información", frm.imgInformation},
        {3, "Se necesita confirmación", frm.imgPregunta},
        {7, "Esperando acción del usuario", nullptr},
        {-1, "Esperando acción del usuario", nullptr},
    };
    for (const auto &c : casos) {
        frm.Prepara("x", c.tipo, 4);
        EXPECT_EQ(frm.windowTitle(), QString::fromUtf8(c.titulo)) << c.tipo;
        for (QLabel *img : {frm.imgInformation, frm.imgWarning, frm.imgPregunta, frm.imgError})
            EXPECT_EQ(!img->isHidden(), img == c.imagen) << c.tipo;
    }
}

TEST(TfrmMensajes, BotonesDeLaMascara)
{
    const struct { int botones; bool si, no, ok; } casos[] = {
        {0, false, false, false}, {1, true, false, false}, {2, false, true, false}, {3, true, true, false},
        {4, false, false, true},  {8, false, true, false}, {15, true, true, true},
    };
    for (const auto &c : casos) {
        TfrmMensajes frm;
        frm.Prepara("x", 2, c.botones);
        EXPECT_EQ(!frm.bYes->isHidden(), c.si) << c.botones;
        EXPECT_EQ(!frm.bNo->isHidden(), c.no) << c.botones;
        EXPECT_EQ(!frm.bOk->isHidden(), c.ok) << c.botones;
    }
}

TEST(TfrmMensajes, TextoSinSaltosComoUnaSolaLinea)
{
    TfrmMensajes frm;
    frm.Prepara("No se ha podido iniciar el manual de ayuda, necesita tener \r\ninstalado el programa Adobe Reader.", 2, 4);
    EXPECT_EQ(frm.edLibro->toPlainText(),
              "No se ha podido iniciar el manual de ayuda, necesita tener instalado el programa Adobe Reader.");
    EXPECT_EQ(frm.edLibro->document()->blockCount(), 1);
}

TEST(TfrmMensajes, EnterEnUnaPreguntaResponde6)
{
    Ventana v("¿Seguro?", 3, 3);
    ASSERT_TRUE(v.expuesta);
    v.Pulsa(Qt::Key_Return);
    EXPECT_FALSE(v.frm.isVisible());
    EXPECT_EQ(v.frm.result(), 6);
}

TEST(TfrmMensajes, EnterConElFocoEnNoSigueRespondiendo6)
{
    Ventana v("¿Seguro?", 3, 3);
    ASSERT_TRUE(v.expuesta);
    v.frm.bNo->setFocus();
    v.Pulsa(Qt::Key_Enter);
    EXPECT_EQ(v.frm.result(), 6);
}

TEST(TfrmMensajes, ElOkRecibeElFocoYEnterResponde1)
{
    Ventana v("Hecho", 2, 4);
    ASSERT_TRUE(v.expuesta);
    EXPECT_EQ(QApplication::focusWidget(), v.frm.bOk);
    v.Pulsa(Qt::Key_Return);
    EXPECT_FALSE(v.frm.isVisible());
    EXPECT_EQ(v.frm.result(), 1);
}

TEST(TfrmMensajes, NoResponde7)
{
    Ventana v("¿Seguro?", 3, 3);
    ASSERT_TRUE(v.expuesta);
    QTest::mouseClick(v.frm.bNo, Qt::LeftButton);
    EXPECT_EQ(v.frm.result(), 7);
}

TEST(TfrmMensajes, SinBotonesSoloSeSaleCerrandoCon2)
{
    Ventana v("Sin salida", 5, 0);
    ASSERT_TRUE(v.expuesta);
    v.Pulsa(Qt::Key_Return);
    v.Pulsa(Qt::Key_Escape);
    EXPECT_TRUE(v.frm.isVisible()) << "neither Enter nor Escape closes it";
    v.frm.close();
    EXPECT_FALSE(v.frm.isVisible());
    EXPECT_EQ(v.frm.result(), 2);
}

TEST(TfrmMensajes, SoloNoYEnterNoHaceNada)
{
    Ventana v("Solo no", 0, 8);
    ASSERT_TRUE(v.expuesta);
    EXPECT_FALSE(v.frm.bNo->isHidden());
    v.Pulsa(Qt::Key_Return);
    EXPECT_TRUE(v.frm.isVisible());
}

TEST(TfrmMensajes, TabNoLlegaALosBotones)
{
    Ventana v("¿Seguro?", 3, 7);
    ASSERT_TRUE(v.expuesta);
    for (int i = 0; i < 4; ++i) {
        v.Pulsa(Qt::Key_Tab);
        EXPECT_FALSE(qobject_cast<QPushButton *>(QApplication::focusWidget()) == v.frm.bYes
                     || qobject_cast<QPushButton *>(QApplication::focusWidget()) == v.frm.bNo)
            << "Tab " << i;
    }
}

// The real call, modal: the key is pressed in the window once it has the keyboard.
TEST(MostrarMensaje, VentanaModalDevuelveElBotonPulsado)
{
    const struct { int botones; Qt::Key tecla; int esperado; } casos[] = {
        {3, Qt::Key_Return, 6},
        {4, Qt::Key_Return, 1},
    };
    for (const auto &c : casos) {
        AlAbrirse<TfrmMensajes>([&](TfrmMensajes *frm) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(frm));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frm, c.tecla);
        });
        EXPECT_EQ(MostrarMensaje("¿Seguro?", 3, c.botones), c.esperado) << c.botones;
    }
}
