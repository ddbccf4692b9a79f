// The notes editor on a register's page: what it writes, how it reads the notes of earlier
// installations, and its formatting bar.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/uHijoM.h"
#include "masterdata/comun/editores.h"
#include "support/entorno_prueba.h"
#include "ui/dbrichedit.h"

namespace {


// A register with a notes field, as the units or suppliers windows place one.
class VentanaNotas : public TfrmHijoM
{
public:
    VentanaNotas()
    {
        DeclaraFicha("IMP_RECIBO", {{"CODIGO", "Código", Editor::Entero}, {"NOTAS", "Observaciones", Editor::Notas}}, {},
                     "SELECT CODIGO, NOTAS FROM IMP_RECIBO WHERE CODIGO = 9001");
        qryDatos->Open();
        notas = Ficha->EditorDe<ui::DBRichEdit>("NOTAS");
    }
    ui::DBRichEdit *notas;
};

class Notas : public ::testing::Test
{
protected:
    Notas()
    {
        RegistraEditoresMaestros();
        entorno.Ejecuta("INSERT INTO IMP_RECIBO (CODIGO) VALUES (9001)");
    }
    void Guarda(const QString &nota)
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL("UPDATE IMP_RECIBO SET NOTAS = :NOTAS WHERE CODIGO = 9001");
        q.ParamByName("NOTAS") = nota;
        q.ExecSQL();
    }
    QVariant Leida()
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL("SELECT NOTAS FROM IMP_RECIBO WHERE CODIGO = 9001");
        q.Open();
        return q.Fields(0).Value();
    }
    static QAction *Entrada(QMenu *menu, const QString &titulo)
    {
        for (QAction *a : menu->actions())
            if (a->text() == titulo)
                return a;
        return nullptr;
    }
    GuionMensajes imprevistos{{}};
    EntornoPrueba entorno;
};

TEST_F(Notas, UnaNotaGrabadaSeVuelveAAbrirIgual)
{
    QString escrita;
    {
        auto *frm = new VentanaNotas;
        QPointer<VentanaNotas> vivo(frm);
        QTest::keyClicks(frm->notas->Editor, "Llamar ");
        frm->notas->BoldBtn->click();
        QTest::keyClicks(frm->notas->Editor, "antes del 5");
        EXPECT_EQ(frm->qryDatos->State(), db::DatasetState::Edit) << "typing a note edits the row";
        escrita = frm->notas->Editor->toHtml();
        GuionMensajes guion({kSi});
        ASSERT_TRUE(frm->bPostClick());
        delete vivo.data();
    }
    EXPECT_EQ(Leida().toString(), escrita) << "stored as the editor's HTML";

    VentanaNotas frm;
    EXPECT_EQ(frm.notas->Editor->toHtml(), escrita);
    EXPECT_EQ(frm.notas->Editor->toPlainText(), "Llamar antes del 5");
    QTextCursor cursor = frm.notas->Editor->textCursor();
    cursor.setPosition(10);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold) << "formatting kept";
    cursor.setPosition(3);
    EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(frm.qryDatos->State(), db::DatasetState::Browse) << "showing a note changes nothing";

    // Emptied, the note is no note.
    frm.notas->Editor->clear();
    GuionMensajes guion({kSi});
    ASSERT_TRUE(frm.bPostClick());
    EXPECT_TRUE(Leida().isNull());
}

TEST_F(Notas, UnaNotaEnRtfSeMuestraComoSuTexto)
{
    const QString rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
                        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                        "\\viewkind4\\uc1\\pard\\cf1\\b\\f0\\fs16 Pago\\cf0\\b0  en la oficina del d\\'eda 5\\par\r\n"
                        "Segunda l\\'ednea\\par\r\n}\r\n";
    Guarda(rtf);
    VentanaNotas frm;
    EXPECT_EQ(frm.notas->Editor->toPlainText(), "Pago en la oficina del día 5\nSegunda línea");
    EXPECT_EQ(frm.qryDatos->State(), db::DatasetState::Browse);
    EXPECT_EQ(Leida().toString(), rtf) << "not rewritten until it is changed";
    QTest::keyClicks(frm.notas->Editor, "Nota: ");
    GuionMensajes guion({kSi});
    ASSERT_TRUE(frm.bPostClick());
    EXPECT_TRUE(Qt::mightBeRichText(Leida().toString()));
    EXPECT_TRUE(Leida().toString().contains("Segunda línea"));
}

TEST_F(Notas, SinSeleccionLaNegritaEsParaLoQueSeTecleaYConSeleccionSoloParaElla)
{
    VentanaNotas frm;
    frm.notas->Editor->setPlainText("uno dos");
    QTextCursor cursor = frm.notas->Editor->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    frm.notas->Editor->setTextCursor(cursor);
    frm.notas->ItalicBtn->click();
    cursor.movePosition(QTextCursor::End);
    frm.notas->Editor->setTextCursor(cursor);
    frm.notas->ItalicBtn->setChecked(false);
    frm.notas->BoldBtn->click();
    QTest::keyClicks(frm.notas->Editor, " tres");
    const auto formato = [&](int posicion) {
        QTextCursor c(frm.notas->Editor->document());
        c.setPosition(posicion);
        return c.charFormat();
    };
    EXPECT_TRUE(formato(2).fontItalic()) << "the selection";
    EXPECT_FALSE(formato(6).fontItalic()) << "outside the selection";
    EXPECT_NE(formato(6).fontWeight(), QFont::Bold) << "what was there before stays";
    EXPECT_EQ(formato(11).fontWeight(), QFont::Bold) << "what is typed next";
    frm.qryDatos->Cancel();
}

TEST_F(Notas, LosMenusDeColorMarcanElColorDelTextoYSuBlancoEsElDeSuJuego)
{
    VentanaNotas frm;
    ASSERT_EQ(frm.notas->ColorMenu->actions().size(), 17);
    EXPECT_EQ(frm.notas->ColorMenu->actions()[0]->text(), "Black");
    EXPECT_EQ(frm.notas->ColorMenu->actions()[15]->text(), "$00FCFCFC") << "set A: the panels' near-white";
    EXPECT_EQ(frm.notas->BackgroundMenu->actions()[16]->text(), "Automatic");

    QTest::keyClicks(frm.notas->Editor, "rojo");
    frm.notas->Editor->selectAll();
    Entrada(frm.notas->ColorMenu, "Red")->trigger();
    QTextCursor cursor = frm.notas->Editor->textCursor();
    cursor.setPosition(2);
    frm.notas->Editor->setTextCursor(cursor);
    emit frm.notas->ColorMenu->aboutToShow();
    for (QAction *a : frm.notas->ColorMenu->actions())
        EXPECT_EQ(a->isChecked(), a->text() == "Red") << a->text().toStdString();
    emit frm.notas->BackgroundMenu->aboutToShow();
    EXPECT_TRUE(Entrada(frm.notas->BackgroundMenu, "Automatic")->isChecked()) << "no background set";

    // The automatic entry takes the colour away, whatever the theme makes the text.
    frm.notas->Editor->selectAll();
    Entrada(frm.notas->ColorMenu, "Automatic")->trigger();
    frm.notas->Editor->setTextCursor(cursor);
    EXPECT_FALSE(frm.notas->Editor->currentCharFormat().hasProperty(QTextFormat::ForegroundBrush));
    frm.qryDatos->Cancel();

    frm.notas->SetColors(ColoresNotas(TJuegoColores::B));
    EXPECT_EQ(frm.notas->ColorMenu->actions()[15]->text(), "White");
    EXPECT_EQ(frm.notas->BackgroundMenu->actions().size(), 17);
}

} // namespace
