// The delete confirmation: the access word typed back, as the box takes it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/base/instalacion.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/eliminar.h"
#include "core/ventanas/uEliminar.h"
#include "support/modal.h"

namespace {

// Gives each test the access word CLAVE through the global Instalacion, and puts the whole earlier
// configuration back afterwards so that other tests don't inherit the word.
class Eliminar : public ::testing::Test
{
protected:
    Eliminar() { Instalacion.palabraBorrado = "CLAVE"; }
    ~Eliminar() override { Instalacion = anterior; }
    // Member initialisers run before the constructor's body, so this copy is taken while
    // Instalacion still has its earlier word. Assigning it inside the body after the change would
    // restore CLAVE instead.
    TConfiguracionInstalacion anterior = Instalacion;
};

TEST_F(Eliminar, LaPalabraTecleadaComoLaCajaLaToma)
{
    // A null aviso means the entry is accepted and no message may appear; porque only labels a
    // failure.
    const struct { const char *tecleado; bool acepta; const char *aviso; const char *porque; } casos[] = {
        {"CLAVE", true, nullptr, "the word shown"},
        {"clave", true, nullptr, "lower case: the box turns it to upper case"},
        {" clave ", true, nullptr, "blanks around it are ignored"},
        {"CLAVES", false, "La palabra de acceso no es correcta", "another word"},
        {"CLA VE", false, "La palabra de acceso no es correcta", "a blank inside is no blank around"},
        {"   ", false, "Debe indicar la palabra de acceso", "blanks only"},
        {"", false, "Debe indicar la palabra de acceso", "nothing typed"},
    };
    for (const auto &c : casos) {
        // A new dialog for each case: neither the text typed nor the lAcepta of the case before
        // can carry over.
        TfrmEliminar frm;
        EXPECT_EQ(frm.lblPalabra->text(), "CLAVE") << "the dialog shows the word it asks for";
        QTest::keyClicks(frm.edPalabra, c.tecleado);
        frm.show();
        GuionMensajes guion({});
        frm.bAceptar->click();
        EXPECT_EQ(frm.lAcepta, c.acepta) << c.porque;
        EXPECT_EQ(frm.isVisible(), !c.acepta) << c.porque << ": a refused entry keeps the dialog open";
        if (c.aviso) {
            // ASSERT rather than EXPECT, since the lines below index the first message and must
            // not run when there is none.
            ASSERT_EQ(guion.Mostrados().size(), 1u) << c.porque;
            EXPECT_EQ(guion.Mostrados()[0].texto, c.aviso);
            EXPECT_EQ(guion.Mostrados()[0].tipo, kInformacion) << "Información";
            EXPECT_EQ(guion.Mostrados()[0].botones, kBotonOk) << "OK";
        } else {
            EXPECT_TRUE(guion.Mostrados().empty()) << c.porque;
        }
    }
}

TEST_F(Eliminar, LaCajaTomaSieteCaracteresEnMayusculas)
{
    TfrmEliminar frm;
    QTest::keyClicks(frm.edPalabra, "abcdefghij");
    EXPECT_EQ(frm.edPalabra->text(), "ABCDEFG");
    EXPECT_TRUE(frm.bAceptar->isDefault()) << "Enter presses Aceptar";
}

TEST_F(Eliminar, CancelarOAbandonarTrasUnaPalabraErroneaNoConfirma)
{
    // One record of messages serves all three dialogs, so the single message counted further down
    // also shows that the first Cancelar gave none.
    GuionMensajes guion({});
    // Set before the call, because ConfirmaEliminacion returns only once its dialog is closed; the
    // function given here has to close it.
    AlAbrirseModal([](QWidget *w) { static_cast<TfrmEliminar *>(w)->bCancelar->click(); });
    EXPECT_FALSE(ConfirmaEliminacion());

    AlAbrirseModal([](QWidget *w) {
        auto *frm = static_cast<TfrmEliminar *>(w);
        QTest::keyClicks(frm->edPalabra, "OTRA");
        frm->bAceptar->click();
        // Esc does not close it: only its buttons do.
        QTest::keyClick(frm->edPalabra, Qt::Key_Escape);
        EXPECT_TRUE(frm->isVisible());
        frm->bCancelar->click();
    });
    EXPECT_FALSE(ConfirmaEliminacion());
    ASSERT_EQ(guion.Mostrados().size(), 1u);
    EXPECT_EQ(guion.Mostrados()[0].texto, "La palabra de acceso no es correcta");

    // Return is sent to the box, not to the button, so this goes through the default button as
    // well as the upper-casing.
    AlAbrirseModal([](QWidget *w) {
        auto *frm = static_cast<TfrmEliminar *>(w);
        QTest::keyClicks(frm->edPalabra, "clave");
        QTest::keyClick(frm->edPalabra, Qt::Key_Return);
    });
    EXPECT_TRUE(ConfirmaEliminacion()) << "the right word, and Enter";
}

} // namespace
