#pragma once
// The forms a formatted note takes in its column. Notes are written as HTML, the rich text that the
// notes editor reads and writes; notes written by earlier installations hold RTF, which is read as
// its plain text; anything else is plain text.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace ui {

enum class NoteFormat { Empty, Html, Rtf, Plain };

// The note held by a column value: text as it is, bytes as UTF-8 (RTF as its code page).
QString NoteOfValue(const QVariant &value);
NoteFormat FormatOfNote(const QString &note);
// What a note says, without its formatting, whatever its form: for the readers that print or merge it.
QString PlainTextOfNote(const QVariant &value);
// The text of an RTF document: its characters and paragraph breaks, without the font and colour
// tables, pictures, fields' instructions or any other destination. \'hh escapes are read in
// Windows-1252, the code page of the notes that earlier installations wrote.
QString RtfToPlainText(const QString &rtf);

} // namespace ui
