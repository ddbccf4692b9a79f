// The forms a note takes in its column, and the text of the RTF notes of earlier installations.
#include <gtest/gtest.h>

#include "ui/notetext.h"

namespace {

TEST(RtfToPlainText, ElTextoSinTablasNiFormato)
{
    const struct { const char *rtf; const char *texto; const char *porque; } casos[] = {
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
         "\\viewkind4\\uc1\\pard\\lang3082\\f0\\fs16 Hola\\par\r\n}\r\n",
         "Hola", "the editor's usual document: the font table is not text, no empty last line"},
        {"{\\rtf1 uno\\b0  dos}", "uno dos", "one blank ends a control word, the next is text"},
        {"{\\rtf1 d\\'eda \\'80\\'93x\\'94}", "día €“x”", "\\'hh in Windows-1252"},
        {"{\\rtf1\\uc1 caf\\u233?\\u-3966?}", "café\uF082", "\\u with its stand-in skipped; negative values"},
        {"{\\rtf1\\uc2 a\\u8364\\'80\\'80b}", "a€b", "\\uc2: two stand-ins, escapes counted as one each"},
        {"{\\rtf1 {\\*\\generator Riched20;}{\\colortbl ;\\red255\\green0\\blue0;}texto}", "texto",
         "ignorable and known destinations"},
        {"{\\rtf1 a\\par b\\line c\\tab d}", "a\nb\nc\td", "breaks and tabs"},
        {"{\\rtf1 \\{llaves\\} y \\\\barra}", "{llaves} y \\barra", "escaped symbols"},
        {"{\\rtf1 a{\\b negrita}b}", "anegritab", "groups keep their text"},
        {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt enlace}}}", "enlace", "a field shows its result"},
        {"{\\rtf1 sin cerrar", "sin cerrar", "a cut document gives what it has"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ui::RtfToPlainText(QString::fromUtf8(c.rtf)).toStdString(), c.texto) << c.porque;
}

TEST(PlainTextOfNote, CadaFormaDeNota)
{
    // The byte F1 followed by a letter is not valid UTF-8, so reading this note as the HTML blob
    // is read would lose the ñ. The hex escape ends before the o because that is no hex digit; a
    // letter from a to f there would be taken into it.
    const QByteArray rtf1252 = "{\\rtf1\\ansi Se\xf1or\\par}";    // an 8-bit character as the code page wrote it
    // The last case holds a < on purpose: the sign alone must not turn plain text into HTML.
    const struct { QVariant valor; ui::NoteFormat forma; const char *texto; const char *porque; } casos[] = {
        {QVariant(), ui::NoteFormat::Empty, "", "null"},
        {QVariant(QString("<html><body><p>Pagar <b>antes</b></p></body></html>")), ui::NoteFormat::Html, "Pagar antes",
         "HTML, as the editor writes it"},
        {QVariant(QByteArray("<!DOCTYPE HTML><html><body>Año</body></html>")), ui::NoteFormat::Html, "Año",
         "HTML in a binary blob: UTF-8"},
        {QVariant(QString("{\\rtf1 viejo\\par}")), ui::NoteFormat::Rtf, "viejo", "RTF of an earlier installation"},
        {QVariant(rtf1252), ui::NoteFormat::Rtf, "Señor", "RTF bytes in Windows-1252"},
        {QVariant(QString("solo texto 1 < 2")), ui::NoteFormat::Plain, "solo texto 1 < 2", "plain text"},
    };
    // The form is judged on what NoteOfValue makes of the value, while PlainTextOfNote starts from
    // the raw value, so bytes have to be decoded by the right code page on both paths.
    for (const auto &c : casos) {
        EXPECT_EQ(ui::FormatOfNote(ui::NoteOfValue(c.valor)), c.forma) << c.porque;
        EXPECT_EQ(ui::PlainTextOfNote(c.valor).toStdString(), c.texto) << c.porque;
    }
}

} // namespace
