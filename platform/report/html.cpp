// HTML of fixed width: each page a box of its size in millimetres, every item where it was laid out.
#include <QStringList>

#include "report/exporters_p.h"

namespace report {

namespace {

// QString::number writes a decimal point whatever the locale, as CSS requires.
QString Mm(double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }

// HexRgb gives #rrggbb, so an alpha value in the colour is not carried over.
QString Css(const QColor &c) { return c.name(QColor::HexRgb); }

QString Box(const QRectF &r)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;").arg(Mm(r.left()), Mm(r.top()), Mm(r.width()), Mm(r.height()));
}

// Bits 1, 2, 4 and 8 of frame stand for the left, top, right and bottom edges; a frame of 10 gives
// the top and bottom borders only.
QString Borders(const PreparedItem &i)
{
    QString s;
    const QString line = QStringLiteral("%1 solid %2;").arg(Mm(i.look->lineWidth), Css(i.look->color));
    if (i.look->frame & 1) s += QStringLiteral("border-left:") + line;
    if (i.look->frame & 2) s += QStringLiteral("border-top:") + line;
    if (i.look->frame & 4) s += QStringLiteral("border-right:") + line;
    if (i.look->frame & 8) s += QStringLiteral("border-bottom:") + line;
    return s;
}

// Builds the style inline because position, font and colours vary by item; what texts have in
// common is in the "t" class of ExportHtml. That class has border-box sizing, so borders and
// padding stay inside the rectangle set by Box.
QString Text(const PreparedItem &i)
{
    QString style = Box(i.rect) + Borders(i);
    style += QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;padding:0 %4;")
                 .arg(i.look->font.family(), QString::number(i.look->font.pointSizeF()), Css(i.look->color), Mm(i.look->padding));
    if (i.look->font.bold()) style += QStringLiteral("font-weight:bold;");
    if (i.look->font.italic()) style += QStringLiteral("font-style:italic;");
    if (i.look->font.underline()) style += QStringLiteral("text-decoration:underline;");
    if (i.look->fill.isValid()) style += QStringLiteral("background:") + Css(i.look->fill) + u';';
    if (i.look->align & Qt::AlignRight) style += QStringLiteral("text-align:right;");
    else if (i.look->align & Qt::AlignHCenter) style += QStringLiteral("text-align:center;");
    else if (i.look->align & Qt::AlignJustify) style += QStringLiteral("text-align:justify;");
    // Overrides the pre-wrap of the "t" class: line breaks in the text and runs of spaces are
    // kept, but long lines no longer wrap.
    if (!i.look->wrap) style += QStringLiteral("white-space:pre;");
    // Vertical placement needs a flex column, whose main axis runs downwards, so justify-content
    // moves the text to the middle or the bottom. The span makes the whole text a single flex
    // item. Text aligned to the top needs none of this and stays a plain block.
    if (i.look->align & (Qt::AlignVCenter | Qt::AlignBottom)) {
        style += QStringLiteral("display:flex;flex-direction:column;justify-content:%1;")
                     .arg(i.look->align & Qt::AlignVCenter ? QStringLiteral("center") : QStringLiteral("flex-end"));
        return QStringLiteral("<div class=\"t\" style=\"%1\"><span>%2</span></div>\n").arg(style, i.text.toHtmlEscaped());
    }
    // Style and text go in through one arg call, which substitutes both in a single pass; with
    // chained calls a "%2" typed in the text would be taken for a placeholder.
    return QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>\n").arg(style, i.text.toHtmlEscaped());
}

} // namespace

// Builds the whole document in memory and writes it once at the end. Pictures are embedded, so the
// result is a single file. When printed, the style sheet drops the grey background, margins and
// shadows and starts a new sheet after each page box.
void ExportHtml(const PreparedReport &report, const QString &fileName)
{
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"es\"><head><meta charset=\"utf-8\"><title>%1</title>\n<style>"
        "body{background:#eee;margin:0}.p{position:relative;background:#fff;margin:8mm auto;overflow:hidden;"
        "box-shadow:0 0 2mm #999}.t{position:absolute;box-sizing:border-box;overflow:hidden;white-space:pre-wrap;"
        "line-height:1.15}.i{position:absolute}.m{position:absolute;image-rendering:pixelated}"
        "@media print{body{background:none}.p{margin:0;box-shadow:none;page-break-after:always}}"
        "</style></head><body>\n").arg(report.name.toHtmlEscaped());
    for (const PreparedPage &page : report.pages) {
        const QString w = Mm(page.size.width()), h = Mm(page.size.height());
        html += QStringLiteral("<div class=\"p\" style=\"width:%1;height:%2\">\n").arg(w, h);
        // The lines of a page gather here and go out as one drawing after its other items. Being
        // last among positioned elements, it is painted over the boxes and pictures, whatever the
        // order of the items.
        QString svg;
        for (const PreparedItem &i : page.items) {
            switch (i.kind) {
            case PreparedItem::Text:
                html += Text(i);
                break;
            case PreparedItem::Line:
                svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>")
                           .arg(i.rect.left()).arg(i.rect.top()).arg(i.rect.right()).arg(i.rect.bottom())
                           .arg(Css(i.look->color)).arg(i.look->lineWidth);
                break;
            // A rectangle is an empty box of the text class, so its borders fall inside its edges
            // just as a text's do.
            case PreparedItem::Rect:
                html += QStringLiteral("<div class=\"t\" style=\"%1%2%3\"></div>\n")
                            .arg(Box(i.rect), Borders(i),
                                 i.look->fill.isValid() ? QStringLiteral("background:") + Css(i.look->fill) : QString());
                break;
            case PreparedItem::Image:
            case PreparedItem::Modules:
                // The "m" class scales without smoothing, so the edges between modules stay sharp
                // when the picture is enlarged. Keeping the proportions applies to Image alone; a
                // Modules picture fills its rectangle.
                html += QStringLiteral("<img class=\"%1\" style=\"%2%3\" src=\"data:image/png;base64,%4\" alt=\"\">\n")
                            .arg(i.kind == PreparedItem::Modules ? QStringLiteral("m") : QStringLiteral("i"), Box(i.rect),
                                 i.look->keepAspect && i.kind == PreparedItem::Image ? QStringLiteral("object-fit:contain;object-position:left top") : QString(),
                                 QString::fromLatin1(Png(PictureOf(i)).toBase64()));
                break;
            }
        }
        if (!svg.isEmpty())
            html += QStringLiteral("<svg style=\"position:absolute;left:0;top:0\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">%5</svg>\n")
                        .arg(w, h).arg(page.size.width()).arg(page.size.height()).arg(svg);
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body></html>\n");
    // The bytes must be UTF-8 to agree with the charset declared in the head.
    WriteFile(fileName, html.toUtf8());
}

} // namespace report
