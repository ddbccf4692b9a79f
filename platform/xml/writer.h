#pragma once
// Text as XML 1.0 can hold it, and a writer of XML text element by element: the one rule by which
// every XML part and word-processor document the program writes escapes its data.
//
// XML 1.0 has no way to write most control characters, not even as a character reference, so a
// value holding one (a tab pasted into a name is fine, a U+0001 is not) would make the whole file
// unreadable: such characters are dropped, with unpaired surrogates and U+FFFE and U+FFFF.

#include <initializer_list>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace xml {

// The text without the characters XML 1.0 cannot hold.
QString XmlChars(QStringView text);
// XmlChars as UTF-8 with "&", "<", ">" and '"' escaped: fit for element content and for attribute
// values in double quotes.
QByteArray Escape(QStringView text);

// Writes elements, attributes and text in order; names are the caller's literals, values are escaped.
//   xml::Writer w;
//   w.Start("w:p").Start("w:r").Start("w:t").Attribute("xml:space", "preserve").Text(texto).End().End().End();
class Writer
{
public:
    // Opens an element; its attributes follow, before any content.
    Writer &Start(const char *tag);
    Writer &Attribute(const char *name, const QString &value);
    Writer &Attribute(const char *name, const char *value) { return Attribute(name, QString::fromUtf8(value)); }
    Writer &Attribute(const char *name, qint64 value);
    Writer &Attribute(const char *name, int value) { return Attribute(name, qint64(value)); }
    Writer &Text(const QString &text);
    // Closes the innermost open element ("<a/>" when it has no content).
    Writer &End();
    // An element with no content and the given attributes, name and value in turn.
    Writer &Empty(const char *tag, std::initializer_list<std::pair<const char *, QString>> attributes = {});

    // What was written, every open element closed.
    QByteArray Bytes();

private:
    void closeStart();
    QByteArray out_;
    std::vector<const char *> open_;
    bool inStart_ = false;
};

} // namespace xml
