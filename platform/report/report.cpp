#include "report/report.h"

#include <map>
#include <unordered_map>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QDir>

#include "db/db.h"
#include "report/barcode.h"
#include "report/datasetrun.h"
#include "report/error.h"
#include "report/format.h"
#include "report/reportdataset.h"

namespace report {

namespace {

// Stands in for the page count until the last page is known.
const QString kTotalPagesMark = QStringLiteral("\u0001TP\u0001");

struct Detail
{
    const Band *header = nullptr, *data = nullptr, *footer = nullptr;
};

struct Section
{
    const Band *header = nullptr, *data = nullptr, *footer = nullptr;
    std::vector<const Band *> groupHeaders;
    std::vector<const Band *> groupFooters;     // the footer of groupHeaders[i], or null
    std::vector<Detail> details;
};

class Engine : public Context
{
public:
    Engine(const Report &report, const Template &t) : report_(report), t_(t)
    {
        today_ = QDateTime(QDate::currentDate(), QTime(0, 0));
        aggregates_.assign(std::size_t(t.aggregateCount), 0.0);
        arrange();
    }

    // Every dataset goes back as it was found, also when the run fails (run_'s destructor).
    PreparedReport Run()
    {
        openDatasets();
        out_.name = report_.Name();
        startPage();
        if (title_)
            printBand(*title_);
        for (const Section &s : sections_)
            runSection(s);
        if (summary_)
            printBand(*summary_);
        endPage();
        const QString total = QString::number(out_.pages.size());
        for (const auto &[pageIndex, itemIndex] : totalPagesItems_)
            out_.pages[pageIndex].items[itemIndex].text.replace(kTotalPagesMark, total);
        run_.Restore();
        return std::move(out_);
    }

    QVariant FieldValue(const QString &dataset, const QString &field) override
    {
        db::Dataset *d = resolve(dataset);
        if (!d || !d->HasCurrentRow())
            return {};
        db::Field *f = d->FindField(field);
        if (!f)
            throw Error(QStringLiteral("El conjunto de datos «%1» no tiene el campo «%2»").arg(dataset, field));
        return f->Value();
    }

    QVariant Variable(const QString &name) override
    {
        if (name == QLatin1String("PAGE"))
            return double(out_.pages.size());
        if (name == QLatin1String("TOTALPAGES"))
            return kTotalPagesMark;
        if (name == QLatin1String("DATE"))
            return today_;
        return double(line_);
    }

    double Aggregate(int id) override { return aggregates_[std::size_t(id)]; }

private:
    [[noreturn]] void failBand(const Band &b, const QString &what) const
    {
        throw Error(QStringLiteral("Error en la plantilla %1, línea %2: %3").arg(t_.fileName).arg(b.line).arg(what));
    }

    // Bands in file order become sections: the headers and groups before a master band, its details,
    // group footers (innermost group first) and footer after it.
    void arrange()
    {
        std::vector<const Band *> pendingGroups;
        const Band *pendingHeader = nullptr;
        Section *current = nullptr;
        std::size_t footersMatched = 0;
        for (const Band &b : t_.bands) {
            switch (b.type) {
            case BandType::ReportTitle: title_ = &b; break;
            case BandType::ReportSummary: summary_ = &b; break;
            case BandType::PageHeader: pageHeader_ = &b; break;
            case BandType::PageFooter: pageFooter_ = &b; break;
            case BandType::MasterHeader: pendingHeader = &b; current = nullptr; break;
            case BandType::GroupHeader: pendingGroups.push_back(&b); current = nullptr; break;
            case BandType::MasterData:
                sections_.push_back({});
                current = &sections_.back();
                current->header = pendingHeader;
                current->data = &b;
                current->groupHeaders = std::move(pendingGroups);
                current->groupFooters.assign(current->groupHeaders.size(), nullptr);
                pendingGroups.clear();
                pendingHeader = nullptr;
                footersMatched = 0;
                break;
            case BandType::DetailHeader:
            case BandType::DetailData:
            case BandType::DetailFooter: {
                if (!current)
                    failBand(b, QStringLiteral("la banda %1 debe ir después de una MasterData").arg(BandTypeName(b.type)));
                if (b.type == BandType::DetailHeader || current->details.empty() ||
                    (b.type == BandType::DetailData && current->details.back().data))
                    current->details.push_back({});
                Detail &d = current->details.back();
                (b.type == BandType::DetailHeader ? d.header : b.type == BandType::DetailData ? d.data : d.footer) = &b;
                break;
            }
            case BandType::GroupFooter:
                if (!current || footersMatched >= current->groupHeaders.size())
                    failBand(b, QStringLiteral("GroupFooter sin su GroupHeader"));
                current->groupFooters[current->groupHeaders.size() - 1 - footersMatched++] = &b;
                break;
            case BandType::MasterFooter:
                if (!current)
                    failBand(b, QStringLiteral("MasterFooter debe ir después de una MasterData"));
                current->footer = &b;
                break;
            }
        }
        for (const Section &s : sections_)
            for (const Detail &d : s.details)
                if (!d.data)
                    failBand(*(d.header ? d.header : d.footer), QStringLiteral("falta la banda DetailData"));
        if (!pendingGroups.empty() || pendingHeader)
            failBand(pendingHeader ? *pendingHeader : *pendingGroups.front(), QStringLiteral("falta la banda MasterData"));
        for (const Band &b : t_.bands)
            for (const ReportObject &o : b.objects)
                if (o.type == ObjectType::Text || o.type == ObjectType::Barcode || o.type == ObjectType::QRCode)
                    for (const Expression *e : o.text.Expressions())
                        for (const AggregateRef &a : e->Aggregates())
                            bandAggregates_[&b].push_back(a);
        for (const auto &[band, list] : bandAggregates_)
            for (const AggregateRef &a : list)
                byDataset_[a.dataset.toLower()].push_back(a);
    }

    db::Dataset *resolve(const QString &name)
    {
        const QString key = name.toLower();
        const auto it = resolved_.find(key);
        if (it != resolved_.end())
            return it->second;
        ReportDataset *rd = report_.FindDataset(name);
        if (!rd)
            throw Error(QStringLiteral("No se encuentra el conjunto de datos «%1» del informe %2").arg(name, report_.Name()));
        return resolved_[key] = rd->DataSet();
    }

    // Every dataset the template names is looked up before the first page, so a wrong name or a
    // dataset with unsaved changes fails before anything is moved; those the caller left closed are
    // opened, masters first, reading only the columns the template uses.
    void openDatasets()
    {
        std::vector<QString> names;
        std::vector<std::pair<QString, QString>> fields;
        auto uses = [&](const Expression &e) {
            names.insert(names.end(), e.Datasets().begin(), e.Datasets().end());
            fields.insert(fields.end(), e.Fields().begin(), e.Fields().end());
        };
        for (const Band &b : t_.bands) {
            if (!b.dataset.isEmpty())
                names.push_back(b.dataset);
            uses(b.visible);
            uses(b.condition);
            for (const ReportObject &o : b.objects) {
                for (const Expression *e : o.text.Expressions())
                    uses(*e);
                uses(o.visible);
                uses(o.pictureField);
            }
        }
        for (const QString &n : names)
            run_.Take(resolve(n), n);
        planReading(fields);
        for (const QString &n : names)
            run_.Open(resolve(n));
    }

    // Which columns of each dataset the run reads, and whether it only ever moves forward over it.
    void planReading(const std::vector<std::pair<QString, QString>> &fields)
    {
        std::map<db::Dataset *, DatasetRun::Reading> plans;
        for (const auto &[dataset, field] : fields)
            if (db::Dataset *d = resolve(dataset))
                plans[d].columns << field;
        // A detail takes its parameters from the master's columns of the same names.
        for (const auto &[name, d] : resolved_)
            if (d && d->DataSource())
                for (const db::Param &p : d->Params())
                    plans[d->DataSource()].columns << p.Name();
        // Forward only: one data band runs over it, from its first row on. A detail is opened
        // again for every master row; one with no master would go back to its first row each time.
        std::map<db::Dataset *, int> bands;
        for (const Band &b : t_.bands)
            if (!b.dataset.isEmpty())
                if (db::Dataset *d = resolve(b.dataset))
                    bands[d] += b.type == BandType::DetailData && !d->DataSource() ? 2 : 1;
        for (auto &[d, plan] : plans)
            plan.forwardOnly = bands[d] == 1;
        for (const auto &[d, count] : bands)
            if (count == 1 && !plans.count(d))
                plans[d].forwardOnly = true;
        for (auto &[d, plan] : plans)
            run_.Plan(d, std::move(plan));
    }

    double usableBottom() const
    {
        return t_.page.size.height() - t_.page.bottom - (pageFooter_ ? pageFooter_->height : 0);
    }

    void startPage()
    {
        out_.pages.push_back({});
        out_.pages.back().size = t_.page.size;
        y_ = t_.page.top;
        if (pageHeader_)
            place(*pageHeader_, y_), y_ += visible(*pageHeader_) ? pageHeader_->height : 0;
        contentTop_ = y_;
    }

    void endPage()
    {
        if (pageFooter_ && visible(*pageFooter_)) {
            place(*pageFooter_, t_.page.size.height() - t_.page.bottom - pageFooter_->height);
            resetAggregates(*pageFooter_);
        }
    }

    void newPage()
    {
        endPage();
        startPage();
    }

    bool visible(const Band &b) { return b.visible.IsEmpty() || IsTrue(b.visible.Evaluate(*this)); }

    // False when the band's condition hides it.
    bool printBand(const Band &b)
    {
        if (!visible(b))
            return false;
        if (b.newPage && printedOnce_[&b] && y_ > contentTop_)
            newPage();
        printedOnce_[&b] = true;
        if (y_ + b.height > usableBottom() + 1e-6 && y_ > contentTop_)
            newPage();
        place(b, y_);
        y_ += b.height;
        if (b.type == BandType::GroupFooter || b.type == BandType::DetailFooter || b.type == BandType::MasterFooter)
            resetAggregates(b);
        return true;
    }

    void printData(const Band &b, int line)
    {
        line_ = line;
        if (printBand(b))
            accumulate(b.dataset);
    }

    void accumulate(const QString &dataset)
    {
        const auto it = byDataset_.find(dataset.toLower());
        if (it == byDataset_.end())
            return;
        for (const AggregateRef &a : it->second)
            aggregates_[std::size_t(a.id)] += a.count ? 1.0 : VariantNumber(Expression::EvaluateNode(*a.argument, *this));
    }

    static double VariantNumber(const QVariant &v)
    {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? d : 0.0;
    }

    void resetAggregates(const Band &b)
    {
        const auto it = bandAggregates_.find(&b);
        if (it != bandAggregates_.end())
            for (const AggregateRef &a : it->second)
                aggregates_[std::size_t(a.id)] = 0;
    }

    std::vector<QVariant> groupValues(const Section &s)
    {
        std::vector<QVariant> values;
        for (const Band *g : s.groupHeaders)
            values.push_back(g->condition.Evaluate(*this));
        return values;
    }

    void runSection(const Section &s)
    {
        db::Dataset *d = s.data->dataset.isEmpty() ? nullptr : resolve(s.data->dataset);
        if (s.data->dataset.isEmpty()) {       // a master band of no dataset prints once
            if (s.header)
                printBand(*s.header);
            printData(*s.data, 1);
            runDetails(s);
            if (s.footer)
                printBand(*s.footer);
            return;
        }
        if (!d || !d->HasCurrentRow())
            return;
        d->First();
        if (s.header)
            printBand(*s.header);
        std::vector<QVariant> values = groupValues(s);
        const std::size_t groups = s.groupHeaders.size();
        for (std::size_t i = 0; i < groups; ++i)
            printBand(*s.groupHeaders[i]);
        int line = 1;
        for (;;) {
            printData(*s.data, line++);
            runDetails(s);
            d->Next();
            if (d->Eof()) {
                for (std::size_t i = groups; i-- > 0;)
                    if (s.groupFooters[i])
                        printBand(*s.groupFooters[i]);
                break;
            }
            const std::vector<QVariant> next = groupValues(s);
            std::size_t changed = groups;
            for (std::size_t i = 0; i < groups; ++i)
                if (next[i] != values[i]) {
                    changed = i;
                    break;
                }
            if (changed < groups) {
                // Footers read the group's last row.
                d->Prior();
                for (std::size_t i = groups; i-- > changed;)
                    if (s.groupFooters[i])
                        printBand(*s.groupFooters[i]);
                d->Next();
                for (std::size_t i = changed; i < groups; ++i)
                    printBand(*s.groupHeaders[i]);
                values = next;
                line = 1;       // Line counts the rows of the group
            }
        }
        if (s.footer)
            printBand(*s.footer);
    }

    void runDetails(const Section &s)
    {
        for (const Detail &detail : s.details) {
            db::Dataset *d = resolve(detail.data->dataset);
            // The master's move reached no one while its controls are held: the detail is read
            // again for the master's row here.
            if (d && d->Active() && d->DataSource() && d->DataSource()->ControlsDisabled()) {
                d->Close();
                d->Open();
            }
            const bool empty = !d || !d->HasCurrentRow();
            if (empty && !detail.data->printIfEmpty)
                continue;
            if (empty) {
                if (detail.header)
                    printBand(*detail.header);
                if (detail.footer)
                    printBand(*detail.footer);
                continue;
            }
            d->First();
            if (detail.header)
                printBand(*detail.header);
            int line = 1;
            for (; !d->Eof(); d->Next())
                printData(*detail.data, line++);
            if (detail.footer)
                printBand(*detail.footer);
        }
    }

    QFont font(const ReportObject &o) const
    {
        QFont f(o.font.family);
        f.setPointSizeF(o.font.size);
        f.setBold(o.font.bold);
        f.setItalic(o.font.italic);
        f.setUnderline(o.font.underline);
        // Ligatures would turn "fi" into one glyph that text extraction and searches in the PDF miss.
        f.setStyleStrategy(QFont::PreferNoShaping);
        return f;
    }

    // The look of an object's items, made once and shared by all of them; a bar code's caption has
    // its own.
    std::shared_ptr<const ItemLook> look(const ReportObject &o, bool caption = false)
    {
        auto &cache = caption ? captionLooks_ : looks_;
        auto it = cache.find(&o);
        if (it != cache.end())
            return it->second;
        ItemLook l;
        if (caption) {
            l.font = font(o);
            l.align = Qt::AlignHCenter | Qt::AlignVCenter;
            l.wrap = false;
            return cache.emplace(&o, std::make_shared<const ItemLook>(l)).first->second;
        }
        l.color = o.color;
        l.fill = o.fill;
        l.frame = o.frame;
        l.lineWidth = o.lineWidth;
        switch (o.type) {
        case ObjectType::Text:
            l.font = font(o);
            l.align = o.align;
            if (!(l.align & Qt::AlignHorizontal_Mask))
                l.align |= Qt::AlignLeft;
            if (!(l.align & Qt::AlignVertical_Mask))
                l.align |= Qt::AlignTop;
            l.wrap = o.wrap;
            l.padding = o.padding;
            break;
        case ObjectType::Line:
        case ObjectType::Barcode:
        case ObjectType::QRCode:
            l.frame = 0;
            break;
        case ObjectType::Rect:
            if (!l.frame)
                l.frame = FrameAll;
            break;
        case ObjectType::Picture:
            l.keepAspect = o.keepAspect;
            break;
        }
        return cache.emplace(&o, std::make_shared<const ItemLook>(l)).first->second;
    }

    QImage picture(const ReportObject &o)
    {
        if (!o.pictureField.IsEmpty()) {
            const QByteArray bytes = o.pictureField.Evaluate(*this).toByteArray();
            if (bytes.isEmpty())
                return {};
            if (bytes != lastBlob_) {
                lastBlob_ = bytes;
                lastBlobImage_ = QImage::fromData(bytes);
            }
            return lastBlobImage_;
        }
        auto it = files_.find(o.pictureFile);
        if (it == files_.end()) {
            const QString path = QFileInfo(o.pictureFile).isAbsolute()
                ? o.pictureFile : QFileInfo(t_.fileName).dir().filePath(o.pictureFile);
            it = files_.emplace(o.pictureFile, QImage(path)).first;
        }
        return it->second;
    }

    void addItem(PreparedItem item, bool usesTotalPages)
    {
        PreparedPage &page = out_.pages.back();
        if (usesTotalPages)
            totalPagesItems_.emplace_back(out_.pages.size() - 1, page.items.size());
        page.items.push_back(std::move(item));
    }

    void place(const Band &b, double top)
    {
        const double left = t_.page.left;
        for (const ReportObject &o : b.objects) {
            if (!o.visible.IsEmpty() && !IsTrue(o.visible.Evaluate(*this)))
                continue;
            PreparedItem item;
            item.rect = QRectF(left + o.x, top + o.y, o.w, o.h);
            item.look = look(o);
            switch (o.type) {
            case ObjectType::Text: {
                item.kind = PreparedItem::Text;
                item.text = o.text.Evaluate(*this, o.format);
                if (o.text.SingleExpression()) {
                    const QVariant v = o.text.EvaluateSingle(*this);
                    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                        item.value = v.toDouble();
                }
                if (item.text.isEmpty() && !item.look->fill.isValid() && !item.look->frame)
                    continue;
                addItem(std::move(item), o.text.UsesTotalPages());
                break;
            }
            case ObjectType::Line: {
                item.kind = PreparedItem::Line;
                const bool explicitEnd = o.x2 != 0 || o.y2 != 0;
                const QPointF a(left + o.x, top + o.y);
                const QPointF z = explicitEnd ? QPointF(left + o.x2, top + o.y2) : QPointF(a.x() + o.w, a.y() + o.h);
                item.rect = QRectF(a, z);
                addItem(std::move(item), false);
                break;
            }
            case ObjectType::Rect:
                item.kind = PreparedItem::Rect;
                addItem(std::move(item), false);
                break;
            case ObjectType::Picture: {
                item.kind = PreparedItem::Image;
                item.image = picture(o);
                if (item.image.isNull() && !item.look->frame)
                    continue;
                addItem(std::move(item), false);
                break;
            }
            case ObjectType::Barcode:
            case ObjectType::QRCode: {
                const QString text = o.text.Evaluate(*this, o.format);
                if (text.trimmed().isEmpty())     // nothing to encode: the code is left out
                    continue;
                item.kind = PreparedItem::Modules;
                if (o.type == ObjectType::QRCode) {
                    item.image = QRCode(text, o.qrLevel);
                    const double side = std::min(o.w, o.h);
                    item.rect.setSize(QSizeF(side, side));
                    addItem(std::move(item), false);
                    break;
                }
                item.image = Code128(text, o.barcodeType == QLatin1String("ean128"));
                if (o.showText) {
                    const double textHeight = std::min(o.h / 3, o.font.size * 0.5);
                    PreparedItem caption;
                    caption.kind = PreparedItem::Text;
                    caption.rect = QRectF(item.rect.left(), item.rect.bottom() - textHeight, o.w, textHeight);
                    caption.text = text;
                    caption.look = look(o, true);
                    item.rect.setHeight(o.h - textHeight);
                    addItem(std::move(item), false);
                    addItem(std::move(caption), false);
                } else {
                    addItem(std::move(item), false);
                }
                break;
            }
            }
        }
    }

    const Report &report_;
    const Template &t_;
    DatasetRun run_;
    PreparedReport out_;
    const Band *title_ = nullptr, *summary_ = nullptr, *pageHeader_ = nullptr, *pageFooter_ = nullptr;
    std::vector<Section> sections_;
    std::map<QString, db::Dataset *> resolved_;
    std::map<const Band *, std::vector<AggregateRef>> bandAggregates_;
    std::map<QString, std::vector<AggregateRef>> byDataset_;
    std::vector<double> aggregates_;
    std::map<const Band *, bool> printedOnce_;
    std::unordered_map<const ReportObject *, std::shared_ptr<const ItemLook>> looks_, captionLooks_;
    std::map<QString, QImage> files_;
    QByteArray lastBlob_;
    QImage lastBlobImage_;
    std::vector<std::pair<std::size_t, std::size_t>> totalPagesItems_;
    QDateTime today_;
    double y_ = 0, contentTop_ = 0;
    int line_ = 0;
};

} // namespace

bool Report::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("No se puede leer la plantilla %1: %2").arg(fileName, file.errorString()));
    LoadFromText(QString::fromUtf8(file.readAll()), fileName);
    return true;
}

void Report::LoadFromText(const QString &text, const QString &origin)
{
    template_ = ParseTemplate(text, origin);
}

QString Report::Name() const
{
    if (!template_.name.isEmpty())
        return template_.name;
    return QFileInfo(template_.fileName).completeBaseName();
}

ReportDataset *Report::FindDataset(const QString &name) const
{
    for (ReportDataset *d : datasets_)
        if (d && d->UserName().compare(name, Qt::CaseInsensitive) == 0)
            return d;
    return resolver_ ? resolver_(name) : nullptr;
}

PreparedReport Report::Prepare()
{
    Engine engine(*this, template_);
    return engine.Run();
}

} // namespace report
