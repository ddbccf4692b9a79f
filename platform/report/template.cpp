#include "report/template.h"

#include <map>

#include <QPageSize>

#include "report/error.h"

namespace report {

namespace {

const std::map<QString, BandType> kBandTypes = {
    {"reporttitle", BandType::ReportTitle}, {"reportsummary", BandType::ReportSummary},
    {"pageheader", BandType::PageHeader}, {"pagefooter", BandType::PageFooter},
    {"masterheader", BandType::MasterHeader}, {"masterdata", BandType::MasterData},
    {"masterfooter", BandType::MasterFooter}, {"detailheader", BandType::DetailHeader},
    {"detaildata", BandType::DetailData}, {"detailfooter", BandType::DetailFooter},
    {"groupheader", BandType::GroupHeader}, {"groupfooter", BandType::GroupFooter}};

const std::map<QString, ObjectType> kObjectTypes = {
    {"text", ObjectType::Text}, {"field", ObjectType::Text}, {"line", ObjectType::Line},
    {"rect", ObjectType::Rect}, {"picture", ObjectType::Picture}, {"barcode", ObjectType::Barcode},
    {"qrcode", ObjectType::QRCode}};

// One line: a keyword, then name=value pairs (values quoted when they hold blanks) and bare flags.
struct Line
{
    int number = 0;
    QString keyword;
    std::vector<std::pair<QString, QString>> attributes;
};

class Reader
{
public:
    Reader(const QString &origin) : origin_(origin) {}

    [[noreturn]] void fail(int line, const QString &what) const
    {
        throw Error(QStringLiteral("Error en la plantilla %1, línea %2: %3").arg(origin_).arg(line).arg(what));
    }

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
                    const qsizetype start = i;
                    while (i < text.size() && !text[i].isSpace())
                        ++i;
                    value = text.mid(start, i - start);
                }
            }
            line.attributes.emplace_back(name, hasValue ? value : QStringLiteral("yes"));
        }
        return line;
    }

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

} // namespace

QString BandTypeName(BandType type)
{
    for (const auto &[name, t] : kBandTypes)
        if (t == type)
            return name;
    return {};
}

Template ParseTemplate(const QString &text, const QString &origin)
{
    Reader reader(origin);
    Template t;
    t.fileName = origin;
    const QStringList lines = text.split(u'\n');
    Band *band = nullptr;
    for (int n = 0; n < lines.size(); ++n) {
        const QString raw = lines[n].trimmed();
        if (raw.isEmpty() || raw.startsWith(u'#'))
            continue;
        const Line line = reader.split(raw, n + 1);
        auto unknown = [&](const QString &name) {
            reader.fail(line.number, QStringLiteral("«%1» no es un atributo de %2").arg(name, line.keyword));
        };
        if (line.keyword == QLatin1String("report")) {
            for (const auto &[name, value] : line.attributes) {
                if (name == QLatin1String("name"))
                    t.name = value;
                else
                    unknown(name);
            }
        } else if (line.keyword == QLatin1String("page")) {
            bool landscape = false;
            for (const auto &[name, value] : line.attributes) {
                if (name == QLatin1String("size")) {
                    static const std::map<QString, QPageSize::PageSizeId> sizes = {
                        {"a4", QPageSize::A4}, {"a5", QPageSize::A5}, {"a3", QPageSize::A3}, {"letter", QPageSize::Letter}};
                    const auto it = sizes.find(value.toLower());
                    if (it == sizes.end())
                        reader.fail(line.number, QStringLiteral("tamaño de página desconocido «%1»").arg(value));
                    t.page.size = QPageSize(it->second).size(QPageSize::Millimeter);
                } else if (name == QLatin1String("width")) {
                    t.page.size.setWidth(reader.number(line, name, value));
                } else if (name == QLatin1String("height")) {
                    t.page.size.setHeight(reader.number(line, name, value));
                } else if (name == QLatin1String("orientation")) {
                    landscape = value.toLower() == QLatin1String("landscape");
                    if (!landscape && value.toLower() != QLatin1String("portrait"))
                        reader.fail(line.number, QStringLiteral("orientación desconocida «%1»").arg(value));
                } else if (name == QLatin1String("margins")) {
                    const QStringList parts = value.split(u',');
                    if (parts.size() == 1) {
                        t.page.left = t.page.top = t.page.right = t.page.bottom = reader.number(line, name, parts[0]);
                    } else if (parts.size() == 4) {
                        t.page.left = reader.number(line, name, parts[0]);
                        t.page.top = reader.number(line, name, parts[1]);
                        t.page.right = reader.number(line, name, parts[2]);
                        t.page.bottom = reader.number(line, name, parts[3]);
                    } else {
                        reader.fail(line.number, QStringLiteral("margins lleva uno o cuatro números"));
                    }
                } else {
                    unknown(name);
                }
            }
            if (landscape && t.page.size.width() < t.page.size.height())
                t.page.size.transpose();
        } else if (line.keyword == QLatin1String("font")) {
            for (const auto &[name, value] : line.attributes)
                if (!reader.font(line, name, value, t.font))
                    unknown(name);
        } else if (line.keyword == QLatin1String("band")) {
            if (line.attributes.empty())
                reader.fail(line.number, QStringLiteral("falta el tipo de banda"));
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
                    b.visible = reader.expression(line, value, t.aggregateCount);
                else if (name == QLatin1String("condition"))
                    b.condition = reader.expression(line, value, t.aggregateCount);
                else if (name == QLatin1String("new-page"))
                    b.newPage = reader.flag(line, name, value);
                else if (name == QLatin1String("print-if-empty"))
                    b.printIfEmpty = reader.flag(line, name, value);
                else
                    unknown(name);
            }
            const bool data = b.type == BandType::MasterData || b.type == BandType::DetailData;
            if (data && b.dataset.isEmpty() && b.type == BandType::DetailData)
                reader.fail(line.number, QStringLiteral("una banda DetailData necesita dataset"));
            if (b.type == BandType::GroupHeader && b.condition.IsEmpty())
                reader.fail(line.number, QStringLiteral("una banda GroupHeader necesita condition"));
            t.bands.push_back(std::move(b));
            band = &t.bands.back();
        } else {
            const auto it = kObjectTypes.find(line.keyword);
            if (it == kObjectTypes.end())
                reader.fail(line.number, QStringLiteral("no se conoce «%1»").arg(line.keyword));
            if (!band)
                reader.fail(line.number, QStringLiteral("un objeto debe ir dentro de una banda"));
            ReportObject o;
            o.type = it->second;
            o.line = line.number;
            o.font = t.font;
            bool hasText = false;
            for (const auto &[name, value] : line.attributes) {
                bool ok = true;
                if (name == QLatin1String("x")) o.x = reader.number(line, name, value);
                else if (name == QLatin1String("y")) o.y = reader.number(line, name, value);
                else if (name == QLatin1String("w")) o.w = reader.number(line, name, value);
                else if (name == QLatin1String("h")) o.h = reader.number(line, name, value);
                else if (name == QLatin1String("x2")) o.x2 = reader.number(line, name, value);
                else if (name == QLatin1String("y2")) o.y2 = reader.number(line, name, value);
                else if (name == QLatin1String("text")) { o.text = reader.textTemplate(line, value, t.aggregateCount); hasText = true; }
                else if (name == QLatin1String("expr")) {
                    o.text = reader.textTemplate(line, u'[' + value + u']', t.aggregateCount);
                    hasText = true;
                }
                else if (name == QLatin1String("format")) o.format = value;
                else if (name == QLatin1String("visible")) o.visible = reader.expression(line, value, t.aggregateCount);
                else if (reader.font(line, name, value, o.font)) {}
                else if (name == QLatin1String("align")) {
                    o.align = (o.align & Qt::AlignVertical_Mask) | Alignment(value, false, ok);
                } else if (name == QLatin1String("valign")) {
                    o.align = (o.align & Qt::AlignHorizontal_Mask) | Alignment(value, true, ok);
                } else if (name == QLatin1String("wrap")) o.wrap = reader.flag(line, name, value);
                else if (name == QLatin1String("padding")) o.padding = reader.number(line, name, value);
                else if (name == QLatin1String("color")) o.color = reader.color(line, value);
                else if (name == QLatin1String("fill")) o.fill = reader.color(line, value);
                else if (name == QLatin1String("width")) o.lineWidth = reader.number(line, name, value);
                else if (name == QLatin1String("frame")) {
                    o.frame = 0;
                    for (const QString &side : value.toLower().split(u',')) {
                        if (side == QLatin1String("all")) o.frame |= FrameAll;
                        else if (side == QLatin1String("left")) o.frame |= FrameLeft;
                        else if (side == QLatin1String("top")) o.frame |= FrameTop;
                        else if (side == QLatin1String("right")) o.frame |= FrameRight;
                        else if (side == QLatin1String("bottom")) o.frame |= FrameBottom;
                        else if (side != QLatin1String("none")) ok = false;
                    }
                } else if (name == QLatin1String("file")) o.pictureFile = value;
                else if (name == QLatin1String("field")) o.pictureField = reader.expression(line, value, t.aggregateCount);
                else if (name == QLatin1String("keep-aspect")) o.keepAspect = reader.flag(line, name, value);
                else if (name == QLatin1String("type")) {
                    o.barcodeType = value.toLower();
                    ok = o.barcodeType == QLatin1String("code128") || o.barcodeType == QLatin1String("ean128");
                } else if (name == QLatin1String("show-text")) o.showText = reader.flag(line, name, value);
                else if (name == QLatin1String("level")) {
                    const QString l = value.toUpper();
                    ok = l.size() == 1 && QStringLiteral("LMQH").contains(l);
                    if (ok)
                        o.qrLevel = char(l[0].unicode());
                } else unknown(name);
                if (!ok)
                    reader.fail(line.number, QStringLiteral("valor incorrecto de %1: «%2»").arg(name, value));
            }
            if ((o.type == ObjectType::Barcode || o.type == ObjectType::QRCode) && !hasText)
                reader.fail(line.number, QStringLiteral("%1 necesita text o expr").arg(line.keyword));
            if (o.type == ObjectType::Picture && o.pictureFile.isEmpty() && o.pictureField.IsEmpty())
                reader.fail(line.number, QStringLiteral("picture necesita file o field"));
            band->objects.push_back(std::move(o));
        }
    }
    return t;
}

} // namespace report
