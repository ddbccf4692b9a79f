#include "ui/dbgrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "db/dataset.h"
#include "sys/rounding.h"
#include "ui/errors.h"
#include "ui/formats.h"

namespace ui {

namespace {

// Whole cents by the one rounding rule, so that the footer is the sum of the cents each cell shows
// (2.675 gives 268): totals are added in integers, so that a thousand changes of a row leave no
// trace of rounding.
qint64 Cents(double value)
{
    return qint64(sys::RoundedUnits(value, 2));
}

// Fitted columns grow with their longest text up to this many average characters.
constexpr int kWidestColumn = 50;

} // namespace

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !Source())
        return {};
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
        std::optional<RowStyle> style = rowStyle ? rowStyle(index.row()) : std::nullopt;
        const RowStyle &s = style ? *style : content;
        const QColor &c = role == Qt::BackgroundRole ? s.background : s.text;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    if (role != Qt::DisplayRole)
        return QIdentityProxyModel::data(index, role);
    const int fieldIndex = Source()->FieldIndex(index.column());
    if (fieldIndex < 0)
        return {};
    db::Dataset &ds = Source()->dataset();
    const db::Field &f = ds.Fields(fieldIndex);
    const QVariant value = ds.RowValue(index.row(), fieldIndex);
    const GridColumn *column = index.column() < int(columns.size()) ? &columns[size_t(index.column())] : nullptr;
    if (column && column->currency && !value.isNull())
        return FormatCurrency(db::VariantToFloat(value));
    return FormatValue(value, int(f.Type()), column && !column->format.isEmpty() ? column->format : f.DisplayFormat);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    if (editable && Source()) {
        const int fieldIndex = Source()->FieldIndex(index.column());
        if (fieldIndex >= 0 && !Source()->dataset().Fields(fieldIndex).ReadOnly)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !editable || !Source())
        return false;
    db::Dataset &ds = Source()->dataset();
    const int fieldIndex = Source()->FieldIndex(index.column());
    if (fieldIndex < 0)
        return false;
    return Guarded([&] {
        if (ds.CurrentRow() != index.row()) {
            ds.CheckBrowseMode();
            ds.SetRecNo(index.row() + 1);
        }
        if (ds.State() == db::DatasetState::Browse)
            ds.Edit();
        QVariant v = value;
        const db::Field &f = ds.Fields(fieldIndex);
        if (f.Type() == db::DataType::Float || f.Type() == db::DataType::Integer) {
            const auto number = ParseFloat(value.toString());
            v = number ? QVariant(*number) : QVariant();
        } else if (f.Type() == db::DataType::Date || f.Type() == db::DataType::DateTime) {
            const auto date = ParseDate(value.toString());
            v = date ? QVariant(*date) : QVariant();
        }
        ds.Fields(fieldIndex).SetValue(v);
    });
}

DBGrid::DBGrid(QWidget *parent) : QWidget(parent), proxy_(new GridModel(this)), view_(new QTableView(this)), footer_(new QWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    layout->addWidget(footer_);
    footer_->setFixedHeight(fontMetrics().height() + 6);
    footer_->hide();
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->setModel(proxy_);
    connect(view_, &QTableView::doubleClicked, this, [this] { emit doubleClicked(); });
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { rowSelected(current); });
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, &DBGrid::placeFooter);
    connect(view_->horizontalHeader(), &QHeaderView::geometriesChanged, this, &DBGrid::placeFooter);
    // Connected after the view and its selection: the structural change is over for all of them.
    const auto done = [this] { changing_ = std::max(changing_ - 1, 0); };
    connect(proxy_, &QAbstractItemModel::rowsInserted, this, done);
    connect(proxy_, &QAbstractItemModel::rowsRemoved, this, done);
    connect(proxy_, &QAbstractItemModel::modelReset, this, done);
}

DBGrid::~DBGrid()
{
    for (const auto &c : connections_)
        disconnect(c);
    // A shown grid hides its children after these members are gone: the header must not reach them.
    disconnect(view_->horizontalHeader(), nullptr, this, nullptr);
    disconnect(proxy_, nullptr, this, nullptr);
}

void DBGrid::SetDataset(db::Dataset *dataset)
{
    for (const auto &c : connections_)
        disconnect(c);
    connections_.clear();
    dataset_ = dataset;
    db::DatasetModel *old = model_;
    model_ = dataset ? new db::DatasetModel(*dataset, this) : nullptr;
    if (model_) {
        // Connected before the proxy takes the model: the view moves its current row while rows go or
        // come, and those moves must not move the dataset.
        const auto starting = [this] { ++changing_; };
        connections_ << connect(model_, &QAbstractItemModel::rowsAboutToBeInserted, this, starting)
                     << connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, starting)
                     << connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, starting);
    }
    proxy_->setSourceModel(model_);
    delete old;
    changing_ = 0;
    if (dataset) {
        connections_ << connect(dataset, &db::Dataset::rowsReset, this, &DBGrid::reset)
                     << connect(dataset, &db::Dataset::rowsInserted, this,
                                [this](int first, int last) {
                                    totalsInserted(first, last);
                                    if (fitPending_) {
                                        fitPending_ = false;
                                        fitColumns();
                                    }
                                    currentMoved(dataset_->CurrentRow(), true);
                                })
                     << connect(dataset, &db::Dataset::rowsRemoved, this,
                                [this](int first, int last) {
                                    totalsRemoved(first, last);
                                    currentMoved(dataset_->CurrentRow(), true);
                                })
                     << connect(dataset, &db::Dataset::rowChanged, this, &DBGrid::totalsChanged)
                     << connect(dataset, &db::Dataset::currentChanged, this, [this](int row) { currentMoved(row); });
    }
    SetColumns(proxy_->columns);
}

void DBGrid::SetColumns(std::vector<GridColumn> columns)
{
    proxy_->columns = std::move(columns);
    summed_.clear();
    for (size_t i = 0; i < proxy_->columns.size(); ++i)
        if (proxy_->columns[i].summary == Summary::Sum)
            summed_.push_back(int(i));
    if (model_) {
        std::vector<db::DatasetModel::Column> shown;
        for (const GridColumn &c : proxy_->columns)
            shown.push_back({c.field, c.caption});
        model_->SetColumns(std::move(shown));
    }
    for (QLabel *l : footerLabels_)
        delete l;
    footerLabels_.clear();
    for (size_t i = 0; i < proxy_->columns.size(); ++i) {
        auto *label = new QLabel(footer_);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        footerLabels_.push_back(label);
    }
    reset();
}

void DBGrid::SetRowStyle(std::function<std::optional<RowStyle>(int)> style)
{
    proxy_->rowStyle = std::move(style);
    view_->viewport()->update();
}

void DBGrid::SetContentStyle(const QColor &background, const QColor &text, const QFont &font)
{
    proxy_->content = {background, text};
    view_->setFont(font);
    view_->viewport()->update();
}

void DBGrid::SetSelectionStyle(const QColor &background, const QColor &text)
{
    QPalette p = view_->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, background);
        p.setColor(group, QPalette::HighlightedText, text);
    }
    view_->setPalette(p);
}

void DBGrid::SetMultiSelect(bool multi)
{
    view_->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void DBGrid::SetEditable(bool editable)
{
    proxy_->editable = editable;
    view_->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                          | QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
}

void DBGrid::SetFooterVisible(bool visible)
{
    footer_->setVisible(visible);
    if (visible && wantsTotals() && dataset_ && dataset_->Active())
        dataset_->FetchAll();
}

bool DBGrid::FooterVisible() const { return !footer_->isHidden(); }

bool DBGrid::wantsTotals() const
{
    return std::any_of(proxy_->columns.begin(), proxy_->columns.end(),
                       [](const GridColumn &c) { return c.summary != Summary::None; });
}

QString DBGrid::FooterText(int column) const
{
    if (!dataset_ || column < 0 || column >= int(proxy_->columns.size()))
        return {};
    const GridColumn &c = proxy_->columns[size_t(column)];
    if (c.summary == Summary::None)
        return {};
    if (c.summary == Summary::Count)
        return QString::number(dataset_->FetchedCount());
    const auto k = std::find(summed_.begin(), summed_.end(), column) - summed_.begin();
    const double sum = k < qsizetype(totals_.size()) ? double(totals_[size_t(k)]) / 100 : 0.0;
    return c.currency ? FormatCurrency(sum) : FormatFloat(sum, 2);
}

qint64 DBGrid::cents(int row, int column) const
{
    const int field = model_ ? model_->FieldIndex(column) : -1;
    return field < 0 ? 0 : Cents(db::VariantToFloat(dataset_->RowValue(row, field)));
}

void DBGrid::totalsReset()
{
    rowCents_.assign(summed_.size(), {});
    totals_.assign(summed_.size(), 0);
    const int rows = dataset_ && dataset_->Active() ? dataset_->FetchedCount() : 0;
    if (rows > 0)
        totalsInserted(0, rows - 1);
    else
        updateFooter();    // no rows come in to say so: an empty result shows its 0 now
    // Totals of the whole result: the rows still in the cursor come in through rowsInserted.
    if (FooterVisible() && wantsTotals() && dataset_ && dataset_->Active())
        dataset_->FetchAll();
}

void DBGrid::totalsInserted(int first, int last)
{
    for (size_t k = 0; k < summed_.size(); ++k) {
        std::vector<qint64> added;
        added.reserve(size_t(last - first + 1));
        for (int row = first; row <= last; ++row) {
            added.push_back(cents(row, summed_[k]));
            totals_[k] += added.back();
        }
        auto &column = rowCents_[k];
        column.insert(column.begin() + std::min<qsizetype>(first, qsizetype(column.size())), added.begin(), added.end());
    }
    updateFooter();
}

void DBGrid::totalsRemoved(int first, int last)
{
    for (size_t k = 0; k < summed_.size(); ++k) {
        auto &column = rowCents_[k];
        const auto from = column.begin() + std::min<qsizetype>(first, qsizetype(column.size()));
        const auto to = column.begin() + std::min<qsizetype>(last + 1, qsizetype(column.size()));
        for (auto it = from; it != to; ++it)
            totals_[k] -= *it;
        column.erase(from, to);
    }
    updateFooter();
}

void DBGrid::totalsChanged(int row)
{
    for (size_t k = 0; k < summed_.size(); ++k) {
        auto &column = rowCents_[k];
        if (row < 0 || row >= int(column.size()))
            continue;
        const qint64 now = cents(row, summed_[k]);
        totals_[k] += now - column[size_t(row)];
        column[size_t(row)] = now;
    }
    updateFooter();
}

void DBGrid::reset()
{
    totalsReset();
    fitPending_ = true;
    fitColumns();
    if (dataset_ && dataset_->Active())
        currentMoved(dataset_->CurrentRow());
}

void DBGrid::fitColumns()
{
    QHeaderView *header = view_->horizontalHeader();
    const int columns = proxy_->columnCount();
    const int widest = view_->fontMetrics().averageCharWidth() * kWidestColumn;
    for (int i = 0; i < columns; ++i) {
        const int given = i < int(proxy_->columns.size()) ? proxy_->columns[size_t(i)].width : 0;
        if (given > 0) {
            view_->setColumnWidth(i, given);
            continue;
        }
        if (i == columns - 1)
            continue;     // the last one takes the width left
        view_->resizeColumnToContents(i);
        if (header->sectionSize(i) > widest)
            header->resizeSection(i, widest);
    }
}

void DBGrid::currentMoved(int row, bool keepSelection)
{
    if (syncing_ || row < 0 || row >= proxy_->rowCount())
        return;
    const bool multi = view_->selectionMode() != QAbstractItemView::SingleSelection;
    const QModelIndex current = view_->currentIndex();
    if (current.row() == row && (multi || view_->selectionModel()->isRowSelected(row, {})))
        return;
    syncing_ = true;
    view_->selectionModel()->setCurrentIndex(proxy_->index(row, std::max(current.column(), 0)),
                                             keepSelection && multi
                                                 ? QItemSelectionModel::NoUpdate
                                                 : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_ = false;
}

void DBGrid::rowSelected(const QModelIndex &current)
{
    if (syncing_ || changing_ > 0 || !dataset_ || !dataset_->Active() || !current.isValid()
        || current.row() == dataset_->CurrentRow())
        return;
    syncing_ = true;
    // Leaving a row posts its edit, as moving in any data-aware grid does; a refusal keeps the row.
    if (!Guarded([&] {
            dataset_->CheckBrowseMode();
            dataset_->SetRecNo(current.row() + 1);
        }))
        view_->selectionModel()->setCurrentIndex(proxy_->index(dataset_->CurrentRow(), 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_ = false;
}

void DBGrid::updateFooter()
{
    for (size_t i = 0; i < footerLabels_.size(); ++i)
        footerLabels_[i]->setText(FooterText(int(i)));
    placeFooter();
}

void DBGrid::placeFooter()
{
    const QHeaderView *header = view_->horizontalHeader();
    for (size_t i = 0; i < footerLabels_.size(); ++i)
        footerLabels_[i]->setGeometry(header->sectionViewportPosition(int(i)) + view_->frameWidth(), 0,
                                      header->sectionSize(int(i)), footer_->height());
}

} // namespace ui
