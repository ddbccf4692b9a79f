/*
 * Turns the text of a report template into a Template: page, default font, bands and the objects
 * on them. ParseTemplate hands the text to a Parser, which goes line by line; a Reader made for
 * the file splits a line into keyword and attributes, converts the values and throws Error with
 * file and line for a bad one. Order matters, as a font or style must come before the objects that
 * use it and an object needs a band above it. An include runs the same Parser over another file,
 * so bands, styles, font and aggregate count carry over in both directions.
 */
#include "report/template.h"

#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>

#include "report/error.h"

namespace report {

namespace {

// Keys are in lower case because Reader::split lowers names before the lookup. BandTypeName
// searches the same map by value, so a second name for a type would leave its answer to the key
// order.
const std::map<QString, BandType> kBandTypes = {
    {"reporttitle", BandType::ReportTitle}, {"reportsummary", BandType::ReportSummary},
    {"pageheader", BandType::PageHeader}, {"pagefooter", BandType::PageFooter},
    {"masterheader", BandType::MasterHeader}, {"masterdata", BandType::MasterData},
    {"masterfooter", BandType::MasterFooter}, {"detailheader", BandType::DetailHeader},
    {"detaildata", BandType::DetailData}, {"detailfooter", BandType::DetailFooter},
    {"groupheader", BandType::GroupHeader}, {"groupfooter", BandType::GroupFooter}};

// The keywords text and field make the same type of object; what differs is just the keyword that
// error messages quote.
const std::map<QString, ObjectType> kObjectTypes = {
    {"text", ObjectType::Text}, {"field", ObjectType::Text}, {"line", ObjectType::Line},
    {"rect", ObjectType::Rect}, {"picture", ObjectType::Picture}, {"barcode", ObjectType::Barcode},
    {"qrcode", ObjectType::QRCode}};

// One line: a keyword, then name=value pairs (values quoted when they hold blanks) and bare flags.
struct Line
{
    int number = 0;
    QString keyword;
    // In written order, duplicates included. They are applied one after another, so the last of
    // two equal names wins.
    std::vector<std::pair<QString, QString>> attributes;
};

// Splits lines and converts values for one file. It holds nothing but the file's name for its
// messages, so an included file gets a Reader of its own while the Parser stays the same.
class Reader
{
public:
    Reader(const QString &origin) : origin_(origin) {}

    // Being noreturn, it lets flag() and expression() end in a call to it without returning a
    // value.
    [[noreturn]] void fail(int line, const QString &what) const
    {
        throw Error(QStringLiteral("Error en la plantilla %1, línea %2: %3").arg(origin_).arg(line).arg(what));
    }

    // Walks the text with one index, which the two lambdas share and move. For example, band
    // MasterData height=5 dataset="my data" gives the keyword band and the pairs masterdata=yes,
    // height=5 and dataset=my data. Keyword and names are lowered, values keep their case.
    Line split(const QString &text, int number) const
    {
        Line line;
        line.number = number;
        qsizetype i = 0;
        auto skip = [&] {
            while (i < text.size() && text[i].isSpace())
                ++i;
        };
        auto word = [&] {
            const qsizetype start = i;
            while (i < text.size() && !text[i].isSpace() && text[i] != u'=')
                ++i;
            return text.mid(start, i - start);
        };
        skip();
        line.keyword = word().toLower();
        for (;;) {
            skip();
            if (i >= text.size())
                break;
            const QString name = word().toLower();
            // The name is empty just when the cursor stands on an equals sign. So no blank may
            // come before it: in x =5 the x is taken as a bare flag and =5 fails here.
            if (name.isEmpty())
                fail(number, QStringLiteral("se esperaba un nombre antes de «=»"));
            QString value;
            bool hasValue = false;
            if (i < text.size() && text[i] == u'=') {
                hasValue = true;
                ++i;
                if (i < text.size() && text[i] == u'"') {
                    ++i;
                    bool closed = false;
                    while (i < text.size()) {
                        const QChar c = text[i++];
                        // A backslash takes the next character as it is, except that \n makes a
                        // line feed: "a\"b" gives a"b. This is how a value gets a second line,
                        // since the file is cut at line feeds before it comes here.
                        if (c == u'\\' && i < text.size()) {
                            const QChar e = text[i++];
                            value += e == u'n' ? QChar(u'\n') : e;
                        } else if (c == u'"') {
                            closed = true;
                            break;
                        } else {
                            value += c;
                        }
                    }
                    if (!closed)
                        fail(number, QStringLiteral("falta la comilla de cierre"));
                } else {
                    // Without an opening quote the value runs to the next blank, and backslashes
                    // or later quotes in it are plain characters.
                    const qsizetype start = i;
                    while (i < text.size() && !text[i].isSpace())
                        ++i;
                    value = text.mid(start, i - start);
                }
            }
            // A bare name stands for yes, which flag() reads as true. A name with an equals sign
            // and nothing after it keeps its empty value instead, which is why hasValue is tracked
            // apart from the value.
            line.attributes.emplace_back(name, hasValue ? value : QStringLiteral("yes"));
        }
        return line;
    }

    // Takes a comma as the decimal sign too: 2,5 and 2.5 are the same. Thousands separators fail,
    // as 1,234.5 becomes 1.234.5.
    double number(const Line &line, const QString &name, const QString &value) const
    {
        bool ok = false;
        const double d = QString(value).replace(u',', u'.').toDouble(&ok);
        if (!ok)
            fail(line.number, QStringLiteral("%1 debe ser un número: «%2»").arg(name, value));
        return d;
    }

    bool flag(const Line &line, const QString &name, const QString &value) const
    {
        const QString v = value.toLower();
        if (v == QLatin1String("yes") || v == QLatin1String("true") || v == QLatin1String("si") || v == QLatin1String("sí"))
            return true;
        if (v == QLatin1String("no") || v == QLatin1String("false"))
            return false;
        fail(line.number, QStringLiteral("%1 debe ser yes o no: «%2»").arg(name, value));
    }

    // Compile knows nothing of the template's lines, so its Error is caught and thrown again with
    // file and line. The counter is the template's own, passed by reference, so that all the
    // expressions of bands and objects share a single count.
    Expression expression(const Line &line, const QString &text, int &aggregates) const
    {
        try {
            return Expression::Compile(text, aggregates);
        } catch (const Error &e) {
            fail(line.number, e.Text());
        }
    }

    TextTemplate textTemplate(const Line &line, const QString &text, int &aggregates) const
    {
        try {
            return TextTemplate::Compile(text, aggregates);
        } catch (const Error &e) {
            fail(line.number, e.Text());
        }
    }

    // Font attributes shared by the report's default font and each text.
    bool font(const Line &line, const QString &name, const QString &value, FontSpec &f) const
    {
        // False means that the name is no font attribute and f is untouched, which leaves the
        // caller to try the name elsewhere or refuse it. A known name with a bad value throws
        // instead.
        if (name == QLatin1String("font") || name == QLatin1String("family"))
            f.family = value;
        else if (name == QLatin1String("size"))
            f.size = number(line, name, value);
        else if (name == QLatin1String("bold"))
            f.bold = flag(line, name, value);
        else if (name == QLatin1String("italic"))
            f.italic = flag(line, name, value);
        else if (name == QLatin1String("underline"))
            f.underline = flag(line, name, value);
        else
            return false;
        return true;
    }

    QColor color(const Line &line, const QString &value) const
    {
        const QColor c = QColor::fromString(value);
        if (!c.isValid())
            fail(line.number, QStringLiteral("color incorrecto «%1»").arg(value));
        return c;
    }

private:
    QString origin_;
};

// Gives the flag of one axis alone, for the caller to combine with the other. The word center is
// valid on both, so `vertical` has to tell which is meant. An unknown word gives 0 and sets ok to
// false; otherwise ok is set to true, whatever it was before.
int Alignment(const QString &value, bool vertical, bool &ok)
{
    ok = true;
    const QString v = value.toLower();
    if (!vertical) {
        if (v == QLatin1String("left")) return Qt::AlignLeft;
        if (v == QLatin1String("center")) return Qt::AlignHCenter;
        if (v == QLatin1String("right")) return Qt::AlignRight;
        if (v == QLatin1String("justify")) return Qt::AlignJustify;
    } else {
        if (v == QLatin1String("top")) return Qt::AlignTop;
        if (v == QLatin1String("middle") || v == QLatin1String("center")) return Qt::AlignVCenter;
        if (v == QLatin1String("bottom")) return Qt::AlignBottom;
    }
    ok = false;
    return 0;
}

// The attributes of a text's look, which a style may carry: true when `name` is one of them.
bool StyleAttribute(const Reader &reader, const Line &line, const QString &name, const QString &value,
                    ReportObject &o, bool &ok)
{
    // There are three outcomes: false for a name that is no style attribute, true with ok false
    // for a known name with a wrong value, and an Error thrown by the Reader. Most branches leave
    // ok alone, so the caller must set it to true first.
    if (reader.font(line, name, value, o.font))
        return true;
    if (name == QLatin1String("format"))
        o.format = value;
    else if (name == QLatin1String("align"))
        o.align = (o.align & Qt::AlignVertical_Mask) | Alignment(value, false, ok);
    else if (name == QLatin1String("valign"))
        o.align = (o.align & Qt::AlignHorizontal_Mask) | Alignment(value, true, ok);
    else if (name == QLatin1String("wrap"))
        o.wrap = reader.flag(line, name, value);
    else if (name == QLatin1String("padding"))
        o.padding = reader.number(line, name, value);
    else if (name == QLatin1String("color"))
        o.color = reader.color(line, value);
    else if (name == QLatin1String("fill"))
        o.fill = reader.color(line, value);
    else if (name == QLatin1String("width"))
        o.lineWidth = reader.number(line, name, value);
    else if (name == QLatin1String("frame")) {
        // Starts from no sides, so an object's own frame replaces that of its style instead of
        // adding to it. left,top sets two flags, while none adds nothing and so clears the frame.
        // Sides are not trimmed: a blank after the comma makes the value wrong.
        o.frame = 0;
        for (const QString &side : value.toLower().split(u',')) {
            if (side == QLatin1String("all")) o.frame |= FrameAll;
            else if (side == QLatin1String("left")) o.frame |= FrameLeft;
            else if (side == QLatin1String("top")) o.frame |= FrameTop;
            else if (side == QLatin1String("right")) o.frame |= FrameRight;
            else if (side == QLatin1String("bottom")) o.frame |= FrameBottom;
            else if (side != QLatin1String("none")) ok = false;
        }
    } else {
        return false;
    }
    return true;
}

using Attributes = std::vector<std::pair<QString, QString>>;

// Reads one file's lines into the template; an include reads another file in place of its line.
class Parser
{
public:
    // Keeps a reference, so the template must outlive the parser and is filled in as the lines are
    // read.
    explicit Parser(Template &t) : t_(t) {}

    // Calls itself through includeLine. The Reader and the line count belong to the one call,
    // while the current band, the styles and the template are shared by the nested calls.
    void parse(const QString &text, const QString &origin)
    {
        Reader reader(origin);
        // Absolute, so that a file reached by different relative names is still found in the list
        // when includeLine looks for a circle.
        reading_.push_back(QFileInfo(origin).absoluteFilePath());
        const QStringList lines = text.split(u'\n');
        for (int n = 0; n < lines.size(); ++n) {
            // Trimming also drops the carriage return of files with CRLF line ends. A # opens a
            // comment only at the start of a line; further on it is data, as in color=#ff0000.
            const QString raw = lines[n].trimmed();
            if (raw.isEmpty() || raw.startsWith(u'#'))
                continue;
            // An include's file name is taken as written, not split into attributes.
            const QLatin1String include("include");
            // The keyword must end there or be followed by a blank, so that a longer word starting
            // with the same letters goes on to the ordinary split.
            if (raw.startsWith(include, Qt::CaseInsensitive) && (raw.size() == include.size() || raw[include.size()].isSpace())) {
                includeLine(reader, n + 1, raw.mid(include.size()).trimmed(), origin);
                continue;
            }
            const Line line = reader.split(raw, n + 1);
            if (line.keyword == QLatin1String("report"))
                reportLine(reader, line);
            else if (line.keyword == QLatin1String("page"))
                pageLine(reader, line);
            else if (line.keyword == QLatin1String("font")) {
                // Changes the default for the objects that come after it. Those already read have
                // their own copy of the font and keep it.
                for (const auto &[name, value] : line.attributes)
                    if (!reader.font(line, name, value, t_.font))
                        unknown(reader, line, name);
            } else if (line.keyword == QLatin1String("band"))
                bandLine(reader, line);
            else if (line.keyword == QLatin1String("style"))
                styleLine(reader, line);
            else
                objectLine(reader, line, origin);
        }
        // Taken off again so that a file may be included several times in a row; just a file still
        // being read counts as circular.
        reading_.pop_back();
    }

private:
    [[noreturn]] static void unknown(const Reader &reader, const Line &line, const QString &name)
    {
        reader.fail(line.number, QStringLiteral("«%1» no es un atributo de %2").arg(name, line.keyword));
    }

    void reportLine(const Reader &reader, const Line &line)
    {
        for (const auto &[name, value] : line.attributes) {
            if (name == QLatin1String("name"))
                t_.name = value;
            else
                unknown(reader, line, name);
        }
    }

    void pageLine(const Reader &reader, const Line &line)
    {
        PageSpec &page = t_.page;
        // Noted here and applied after the loop, because a size may follow the orientation on the
        // same line.
        bool landscape = false;
        for (const auto &[name, value] : line.attributes) {
            if (name == QLatin1String("size")) {
                static const std::map<QString, QPageSize::PageSizeId> sizes = {
                    {"a4", QPageSize::A4}, {"a5", QPageSize::A5}, {"a3", QPageSize::A3}, {"letter", QPageSize::Letter}};
                const auto it = sizes.find(value.toLower());
                if (it == sizes.end())
                    reader.fail(line.number, QStringLiteral("tamaño de página desconocido «%1»").arg(value));
                // Sets both sides in millimetres, so a width or height meant to differ from the
                // named size must come after it.
                page.size = QPageSize(it->second).size(QPageSize::Millimeter);
            } else if (name == QLatin1String("width")) {
                page.size.setWidth(reader.number(line, name, value));
            } else if (name == QLatin1String("height")) {
                page.size.setHeight(reader.number(line, name, value));
            } else if (name == QLatin1String("orientation")) {
                landscape = value.toLower() == QLatin1String("landscape");
                if (!landscape && value.toLower() != QLatin1String("portrait"))
                    reader.fail(line.number, QStringLiteral("orientación desconocida «%1»").arg(value));
            } else if (name == QLatin1String("margins")) {
                // One number serves the four sides; four are left, top, right and bottom. The
                // comma separates here, so decimals need a point: 12,5 is two parts and is
                // refused, 12.5 is one margin.
                const QStringList parts = value.split(u',');
                if (parts.size() == 1) {
                    page.left = page.top = page.right = page.bottom = reader.number(line, name, parts[0]);
                } else if (parts.size() == 4) {
                    page.left = reader.number(line, name, parts[0]);
                    page.top = reader.number(line, name, parts[1]);
                    page.right = reader.number(line, name, parts[2]);
                    page.bottom = reader.number(line, name, parts[3]);
                } else {
                    reader.fail(line.number, QStringLiteral("margins lleva uno o cuatro números"));
                }
            } else {
                unknown(reader, line, name);
            }
        }
        // Landscape swaps the sides of a page that is taller than wide: A4, 210 by 297, becomes
        // 297 by 210. A page given as 300 by 200 is left as it is.
        if (landscape && page.size.width() < page.size.height())
            page.size.transpose();
    }

    void bandLine(const Reader &reader, const Line &line)
    {
        if (line.attributes.empty())
            reader.fail(line.number, QStringLiteral("falta el tipo de banda"));
        // The type is the name of the first attribute, so it has to stand right after the keyword.
        // The loop below starts at 1 to pass over it.
        const auto it = kBandTypes.find(line.attributes[0].first);
        if (it == kBandTypes.end())
            reader.fail(line.number, QStringLiteral("tipo de banda desconocido «%1»").arg(line.attributes[0].first));
        Band b;
        b.type = it->second;
        b.line = line.number;
        for (std::size_t i = 1; i < line.attributes.size(); ++i) {
            const auto &[name, value] = line.attributes[i];
            if (name == QLatin1String("height"))
                b.height = reader.number(line, name, value);
            else if (name == QLatin1String("dataset"))
                b.dataset = value;
            else if (name == QLatin1String("visible"))
                b.visible = reader.expression(line, value, t_.aggregateCount);
            else if (name == QLatin1String("condition"))
                b.condition = reader.expression(line, value, t_.aggregateCount);
            else if (name == QLatin1String("new-page"))
                b.newPage = reader.flag(line, name, value);
            else if (name == QLatin1String("print-if-empty"))
                b.printIfEmpty = reader.flag(line, name, value);
            else
                unknown(reader, line, name);
        }
        // Checked after the loop, since attributes come in any order. A MasterData band without a
        // dataset gets through; the other bands may leave it out as well.
        if (b.dataset.isEmpty() && b.type == BandType::DetailData)
            reader.fail(line.number, QStringLiteral("una banda DetailData necesita dataset"));
        if (b.type == BandType::GroupHeader && b.condition.IsEmpty())
            reader.fail(line.number, QStringLiteral("una banda GroupHeader necesita condition"));
        t_.bands.push_back(std::move(b));
        // Has to be set again after each push_back, which may move the bands in memory. It also
        // outlives an include: objects after the include line go on the last band of the included
        // file, if that has one.
        band_ = &t_.bands.back();
    }

    // The attributes of `line` with those of the styles it names first, so that its own win.
    Attributes withStyles(const Reader &reader, const Line &line, std::size_t from = 0) const
    {
        // Two lists keep the precedence apart from the written order. With a style big of size=14,
        // both size=10 style=big and style=big size=10 give 14 followed by 10, and 10 wins. Among
        // several styles, the later one wins.
        Attributes styled, own;
        for (std::size_t i = from; i < line.attributes.size(); ++i) {
            const auto &[name, value] = line.attributes[i];
            if (name != QLatin1String("style")) {
                own.push_back(line.attributes[i]);
                continue;
            }
            // Lowered to match the key, which split() has lowered as an attribute name.
            const auto it = styles_.find(value.toLower());
            if (it == styles_.end())
                reader.fail(line.number, QStringLiteral("no se ha definido el estilo «%1»").arg(value));
            // A stored style already has the styles it names expanded, so one level is enough here
            // and no circle can arise.
            styled.insert(styled.end(), it->second.begin(), it->second.end());
        }
        styled.insert(styled.end(), own.begin(), own.end());
        return styled;
    }

    // style NAME attributes...: checked here, on an object of no use, so that a fault names this line.
    void styleLine(const Reader &reader, const Line &line)
    {
        // The name must be a bare word, which split() records with the value yes. In style size=10
        // the first pair is size and 10, so the name is reported as missing.
        if (line.attributes.empty() || line.attributes[0].second != QLatin1String("yes"))
            reader.fail(line.number, QStringLiteral("falta el nombre del estilo"));
        // From 1, to leave out the style's name. A style may name others defined above it, whose
        // attributes are copied in here.
        const Attributes attributes = withStyles(reader, line, 1);
        ReportObject check;
        for (const auto &[name, value] : attributes) {
            bool ok = true;
            if (!StyleAttribute(reader, line, name, value, check, ok))
                reader.fail(line.number, QStringLiteral("«%1» no es un atributo de estilo").arg(name));
            if (!ok)
                reader.fail(line.number, QStringLiteral("valor incorrecto de %1: «%2»").arg(name, value));
        }
        // Stored last, so a style may extend an earlier one of the same name and then replace it.
        // Objects and styles already read keep the old attributes.
        styles_[line.attributes[0].first] = attributes;
    }

    // include FILE: FILE as written (quoted when it holds blanks), beside the file that includes it.
    void includeLine(const Reader &reader, int number, QString name, const QString &origin)
    {
        // Just the outer quotes go; backslashes stay as they are, unlike in the quoted values that
        // split() reads.
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.mid(1, name.size() - 2);
        if (name.isEmpty())
            reader.fail(number, QStringLiteral("include lleva el nombre de un fichero"));
        // A relative name counts from the folder of the including file, not from the working
        // directory; an absolute one is kept.
        const QString path = QFileInfo(origin).dir().filePath(name);
        if (reading_.contains(QFileInfo(path).absoluteFilePath()))
            reader.fail(number, QStringLiteral("inclusión circular: %1 ya se está leyendo").arg(path));
        QFile file(path);
        if (!file.exists())
            reader.fail(number, QStringLiteral("no se encuentra el fichero incluido %1").arg(path));
        if (!file.open(QIODevice::ReadOnly))
            reader.fail(number, QStringLiteral("no se puede leer el fichero incluido %1: %2").arg(path, file.errorString()));
        // The path becomes the new origin, so nested includes and error messages refer to the
        // included file.
        parse(QString::fromUtf8(file.readAll()), path);
    }

    void objectLine(const Reader &reader, const Line &line, const QString &origin)
    {
        // Any keyword that parse() does not know arrives here, so this is also where a misspelt
        // one is reported.
        const auto it = kObjectTypes.find(line.keyword);
        if (it == kObjectTypes.end())
            reader.fail(line.number, QStringLiteral("no se conoce «%1»").arg(line.keyword));
        if (!band_)
            reader.fail(line.number, QStringLiteral("un objeto debe ir dentro de una banda"));
        ReportObject o;
        o.type = it->second;
        o.line = line.number;
        // Copied before the attributes are applied, so that a style or the object itself can
        // change single properties and inherit the rest.
        o.font = t_.font;
        bool hasText = false;
        int &aggregates = t_.aggregateCount;
        for (const auto &[name, value] : withStyles(reader, line)) {
            bool ok = true;
            // Style attributes are tried first, and the empty braces end the chain for them. Hence
            // width means the line's thickness here, while the object's own width is w.
            if (StyleAttribute(reader, line, name, value, o, ok)) {}
            else if (name == QLatin1String("x")) o.x = reader.number(line, name, value);
            else if (name == QLatin1String("y")) o.y = reader.number(line, name, value);
            else if (name == QLatin1String("w")) o.w = reader.number(line, name, value);
            else if (name == QLatin1String("h")) o.h = reader.number(line, name, value);
            else if (name == QLatin1String("x2")) o.x2 = reader.number(line, name, value);
            else if (name == QLatin1String("y2")) o.y2 = reader.number(line, name, value);
            else if (name == QLatin1String("text")) { o.text = reader.textTemplate(line, value, aggregates); hasText = true; }
            else if (name == QLatin1String("expr")) {
                // Wrapped in brackets to go through the same compiler as text: expr=Total is read
                // as the text [Total].
                o.text = reader.textTemplate(line, u'[' + value + u']', aggregates);
                hasText = true;
            }
            else if (name == QLatin1String("visible")) o.visible = reader.expression(line, value, aggregates);
            else if (name == QLatin1String("file")) {
                // A picture named in an included file is beside that file.
                o.pictureFile = origin == t_.fileName || QFileInfo(value).isAbsolute()
                    ? value : QFileInfo(origin).dir().filePath(value);
            }
            else if (name == QLatin1String("field")) o.pictureField = reader.expression(line, value, aggregates);
            else if (name == QLatin1String("keep-aspect")) o.keepAspect = reader.flag(line, name, value);
            else if (name == QLatin1String("type")) {
                o.barcodeType = value.toLower();
                // Another type is not refused on the spot but by the check of ok below, which
                // quotes the value as it was written.
                ok = o.barcodeType == QLatin1String("code128") || o.barcodeType == QLatin1String("ean128");
            } else if (name == QLatin1String("show-text")) o.showText = reader.flag(line, name, value);
            else if (name == QLatin1String("level")) {
                const QString l = value.toUpper();
                // The length is tested as well because contains() looks for a substring, and would
                // accept LM or an empty value.
                ok = l.size() == 1 && QStringLiteral("LMQH").contains(l);
                if (ok)
                    o.qrLevel = char(l[0].unicode());
            } else unknown(reader, line, name);
            if (!ok)
                reader.fail(line.number, QStringLiteral("valor incorrecto de %1: «%2»").arg(name, value));
        }
        // Asks whether the attribute was given, not whether it holds anything, so an empty text
        // passes. A style cannot supply it, as text and expr are not style attributes.
        if ((o.type == ObjectType::Barcode || o.type == ObjectType::QRCode) && !hasText)
            reader.fail(line.number, QStringLiteral("%1 necesita text o expr").arg(line.keyword));
        if (o.type == ObjectType::Picture && o.pictureFile.isEmpty() && o.pictureField.IsEmpty())
            reader.fail(line.number, QStringLiteral("picture necesita file o field"));
        // The object joins its band once all its checks have passed; until then it is a local that
        // an Error discards.
        band_->objects.push_back(std::move(o));
    }

    Template &t_;
    Band *band_ = nullptr;                          // the objects that follow go on it
    std::map<QString, Attributes> styles_;          // by lowered name
    QStringList reading_;                           // the files being read, outermost first
};

} // namespace

// Searches by value, as the map is keyed by name; the name comes back in lower case. A type that
// is not in the map gives an empty string.
QString BandTypeName(BandType type)
{
    for (const auto &[name, t] : kBandTypes)
        if (t == type)
            return name;
    return {};
}

Template ParseTemplate(const QString &text, const QString &origin)
{
    Template t;
    // Set before parsing because objectLine compares it with the origin of the file being read.
    // Where they are equal, a picture's file name stays as written; in an included file, a
    // relative one gets that file's folder in front.
    t.fileName = origin;
    Parser parser(t);
    parser.parse(text, origin);
    return t;
}

} // namespace report
