// CSV with ";" between fields, a field quoted only when it holds ";", a quote or a line break.
#include "report/exporters_p.h"
#include "report/grid.h"

namespace report {

namespace {

QString Field(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

} // namespace

void ExportCsv(const PreparedReport &report, const QString &fileName)
{
    const Grid grid = MakeGrid(report, false);
    QString out;
    for (const GridPage &page : grid.pages) {
        for (const GridRow &row : page.rows) {
            QStringList fields;
            for (const GridCell &cell : row.cells) {
                while (fields.size() <= cell.column)
                    fields.append(QString());
                QString &f = fields[cell.column];
                f = f.isEmpty() ? cell.item->text : f + u' ' + cell.item->text;
            }
            for (QString &f : fields)
                f = Field(f);
            out += fields.join(u';') + QStringLiteral("\r\n");
        }
    }
    WriteFile(fileName, out.toUtf8());
}

} // namespace report
