#pragma once
// A report template: page settings, bands in file order and the objects on them, in millimetres.
// The text format is described in reports/README.md.

#include <vector>

#include <QColor>
#include <QSizeF>
#include <QString>

#include "report/expression.h"

namespace report {

enum class BandType {
    ReportTitle, ReportSummary, PageHeader, PageFooter, MasterHeader, MasterData, MasterFooter,
    DetailHeader, DetailData, DetailFooter, GroupHeader, GroupFooter
};

enum class ObjectType { Text, Line, Rect, Picture, Barcode, QRCode };

enum Frame { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct FontSpec
{
    QString family = QStringLiteral("DejaVu Sans");
    double size = 8;            // points
    bool bold = false, italic = false, underline = false;
};

struct ReportObject
{
    ObjectType type = ObjectType::Text;
    int line = 0;               // in the template file, for messages
    double x = 0, y = 0, w = 0, h = 0;     // from the band's top left corner; a line runs x,y -> x2,y2
    double x2 = 0, y2 = 0;
    TextTemplate text;          // text, bar code and QR content
    QString format;             // display format of the values in text
    Expression visible;         // empty: always shown
    FontSpec font;
    int align = 0;              // Qt::Alignment flags
    bool wrap = true;
    double padding = 0.5;
    QColor color = Qt::black;
    QColor fill;                // invalid: none
    int frame = 0;              // Frame bits
    double lineWidth = 0.2;     // mm, lines and frames
    QString pictureFile;        // relative to the template's folder
    Expression pictureField;    // a blob field holding the picture
    bool keepAspect = true;
    QString barcodeType = QStringLiteral("code128");
    bool showText = false;      // bar code: its text under the bars
    char qrLevel = 'M';         // L, M, Q, H
};

struct Band
{
    BandType type = BandType::MasterData;
    int line = 0;
    double height = 0;
    QString dataset;            // data bands
    Expression visible;
    Expression condition;       // group header: a new group starts when its value changes
    bool newPage = false;       // data bands: each row after the first starts a page
    bool printIfEmpty = false;  // detail data: its header and footer print also when it has no rows
    std::vector<ReportObject> objects;
};

struct PageSpec
{
    QSizeF size{210, 297};      // mm, portrait A4
    double left = 10, top = 10, right = 10, bottom = 10;
};

struct Template
{
    QString name;               // the report's name; the file's when empty
    QString fileName;           // where it was read, for pictures and messages
    PageSpec page;
    FontSpec font;
    std::vector<Band> bands;
    int aggregateCount = 0;
};

// Throws Error naming the origin and line of the first fault.
Template ParseTemplate(const QString &text, const QString &origin);

QString BandTypeName(BandType type);

} // namespace report
