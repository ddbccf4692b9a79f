#include "ui/notetext.h"

#include <QHash>
#include <QSet>
#include <QTextDocumentFragment>

namespace ui {

namespace {

bool IsRtf(const QString &text) { return text.startsWith(QLatin1String("{\\rtf")); }

// Windows-1252 where it differs from Latin-1 (0x80 to 0x9F); the five unassigned bytes stay as they are.
QChar Windows1252(uchar byte)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return byte >= 0x80 && byte < 0xA0 ? QChar(high[byte - 0x80]) : QChar(byte);
}

QString FromWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes)
        text += Windows1252(uchar(c));
    return text;
}

// Destinations whose text is not the document's.
const QSet<QString> &Skipped()
{
    static const QSet<QString> words = {
        QStringLiteral("fonttbl"), QStringLiteral("colortbl"), QStringLiteral("stylesheet"), QStringLiteral("info"),
        QStringLiteral("pict"), QStringLiteral("object"), QStringLiteral("header"), QStringLiteral("footer"),
        QStringLiteral("headerl"), QStringLiteral("headerr"), QStringLiteral("headerf"), QStringLiteral("footerl"),
        QStringLiteral("footerr"), QStringLiteral("footerf"), QStringLiteral("fldinst"), QStringLiteral("listtable"),
        QStringLiteral("listoverridetable"), QStringLiteral("rsidtbl"), QStringLiteral("generator"),
        QStringLiteral("themedata"), QStringLiteral("colorschememapping"), QStringLiteral("latentstyles"),
        QStringLiteral("datastore"), QStringLiteral("xmlnstbl"), QStringLiteral("filetbl"), QStringLiteral("revtbl")};
    return words;
}

// Control words that stand for a character.
const QHash<QString, QChar> &Symbols()
{
    static const QHash<QString, QChar> symbols = {
        {QStringLiteral("par"), u'\n'}, {QStringLiteral("line"), u'\n'}, {QStringLiteral("sect"), u'\n'},
        {QStringLiteral("page"), u'\n'}, {QStringLiteral("row"), u'\n'}, {QStringLiteral("tab"), u'\t'},
        {QStringLiteral("cell"), u'\t'}, {QStringLiteral("emdash"), QChar(0x2014)}, {QStringLiteral("endash"), QChar(0x2013)},
        {QStringLiteral("bullet"), QChar(0x2022)}, {QStringLiteral("lquote"), QChar(0x2018)},
        {QStringLiteral("rquote"), QChar(0x2019)}, {QStringLiteral("ldblquote"), QChar(0x201C)},
        {QStringLiteral("rdblquote"), QChar(0x201D)}};
    return symbols;
}

struct Group
{
    bool skip = false;
    int fallback = 1;     // characters after \uN that stand in for it (\ucN)
};

} // namespace

QString NoteOfValue(const QVariant &value)
{
    if (value.typeId() != QMetaType::QByteArray)
        return value.toString();
    const QByteArray bytes = value.toByteArray();
    return bytes.startsWith("{\\rtf") ? FromWindows1252(bytes) : QString::fromUtf8(bytes);
}

NoteFormat FormatOfNote(const QString &note)
{
    if (note.isEmpty())
        return NoteFormat::Empty;
    if (IsRtf(note))
        return NoteFormat::Rtf;
    return Qt::mightBeRichText(note) ? NoteFormat::Html : NoteFormat::Plain;
}

QString PlainTextOfNote(const QVariant &value)
{
    const QString note = NoteOfValue(value);
    switch (FormatOfNote(note)) {
    case NoteFormat::Empty: return {};
    case NoteFormat::Html: return QTextDocumentFragment::fromHtml(note).toPlainText();
    case NoteFormat::Rtf: return RtfToPlainText(note);
    case NoteFormat::Plain: break;
    }
    return note;
}

QString RtfToPlainText(const QString &rtf)
{
    QString out;
    std::vector<Group> groups{Group{}};
    int toSkip = 0;          // fallback characters still to drop after a \uN
    const auto put = [&](QChar c) {
        if (toSkip > 0) {
            --toSkip;
            return;
        }
        if (!groups.back().skip)
            out += c;
    };
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = rtf.at(i);
        if (c == u'{') {
            const Group inner = groups.back();    // a copy: push_back may move the vector
            groups.push_back(inner);
            toSkip = 0;
            continue;
        }
        if (c == u'}') {
            if (groups.size() > 1)
                groups.pop_back();
            toSkip = 0;
            continue;
        }
        if (c == u'\r' || c == u'\n')
            continue;
        if (c != u'\\') {
            put(c);
            continue;
        }
        if (++i >= n)
            break;
        const QChar s = rtf.at(i);
        if (s == u'\'') {
            bool ok = false;
            const int byte = rtf.mid(i + 1, 2).toInt(&ok, 16);
            i += 2;
            if (ok)
                put(Windows1252(uchar(byte)));
            continue;
        }
        if (s.unicode() >= 128 || !s.isLetter()) {
            // Control symbols.
            if (s == u'*')
                groups.back().skip = true;
            else if (s == u'~')
                put(QChar(0x00A0));
            else if (s == u'_')
                put(QChar(0x2011));
            else if (s == u'\r' || s == u'\n')
                put(u'\n');
            else if (s == u'\\' || s == u'{' || s == u'}')
                put(s);
            continue;
        }
        qsizetype wordEnd = i;
        while (wordEnd < n && rtf.at(wordEnd).isLetter() && rtf.at(wordEnd).unicode() < 128)
            ++wordEnd;
        const QString word = rtf.mid(i, wordEnd - i);
        qsizetype paramEnd = wordEnd;
        if (paramEnd < n && rtf.at(paramEnd) == u'-')
            ++paramEnd;
        while (paramEnd < n && rtf.at(paramEnd).isDigit())
            ++paramEnd;
        bool hasParam = false;
        const int param = rtf.mid(wordEnd, paramEnd - wordEnd).toInt(&hasParam);
        i = paramEnd;
        // One blank ends the control word and belongs to it.
        if (i >= n || rtf.at(i) != u' ')
            --i;
        if (Skipped().contains(word)) {
            groups.back().skip = true;
        } else if (word == u"uc" && hasParam) {
            groups.back().fallback = param;
        } else if (word == u"u" && hasParam) {
            put(QChar(char16_t(param < 0 ? param + 65536 : param)));
            toSkip = groups.back().fallback;
        } else if (const auto symbol = Symbols().find(word); symbol != Symbols().end()) {
            put(symbol.value());
        }
    }
    // The editor ends every document with a paragraph mark: no empty last line.
    while (out.endsWith(u'\n'))
        out.chop(1);
    return out;
}

} // namespace ui
