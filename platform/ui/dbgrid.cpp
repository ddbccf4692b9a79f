#include "ui/dbgrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "db/dataset.h"
#include "ui/errors.h"
#include "ui/formats.h"

namespace ui {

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
    const bool currency = index.column() < int(columns.size()) && columns[size_t(index.column())].currency;
    if (currency && !value.isNull())
        return FormatCurrency(db::VariantToFloat(value));
    return FormatValue(value, int(f.Type()), f.DisplayFormat);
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
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view_->setModel(proxy_);
    connect(view_, &QTableView::doubleClicked, this, [this] { emit doubleClicked(); });
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { rowSelected(current); });
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, &DBGrid::placeFooter);
    connect(view_->horizontalHeader(), &QHeaderView::geometriesChanged, this, &DBGrid::placeFooter);
}

DBGrid::~DBGrid()
{
    for (const auto &c : connections_)
        disconnect(c);
}

void DBGrid::SetDataset(db::Dataset *dataset)
{
    for (const auto &c : connections_)
        disconnect(c);
    connections_.clear();
    dataset_ = dataset;
    db::DatasetModel *old = model_;
    model_ = dataset ? new db::DatasetModel(*dataset, this) : nullptr;
    proxy_->setSourceModel(model_);
    delete old;
    if (dataset) {
        connections_ << connect(dataset, &db::Dataset::rowsReset, this, &DBGrid::reset)
                     << connect(dataset, &db::Dataset::rowChanged, this, &DBGrid::updateFooter)
                     << connect(dataset, &db::Dataset::currentChanged, this, &DBGrid::currentMoved);
    }
    SetColumns(proxy_->columns);
}

void DBGrid::SetColumns(std::vector<GridColumn> columns)
{
    proxy_->columns = std::move(columns);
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
        if (proxy_->columns[i].width > 0) {
            view_->horizontalHeader()->setSectionResizeMode(int(i), QHeaderView::Interactive);
            view_->setColumnWidth(int(i), proxy_->columns[i].width);
        }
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

void DBGrid::SetFooterVisible(bool visible) { footer_->setVisible(visible); }
bool DBGrid::FooterVisible() const { return !footer_->isHidden(); }

QString DBGrid::FooterText(int column) const
{
    if (!dataset_ || column < 0 || column >= int(proxy_->columns.size()))
        return {};
    const GridColumn &c = proxy_->columns[size_t(column)];
    if (c.summary == Summary::None)
        return {};
    const int rows = dataset_->Active() ? dataset_->RecordCount() : 0;
    if (c.summary == Summary::Count)
        return QString::number(rows);
    const db::Field *f = dataset_->Active() ? dataset_->FindField(c.field) : nullptr;
    double sum = 0;
    for (int row = 0; f && row < rows; ++row)
        sum += db::VariantToFloat(dataset_->RowValue(row, f->Index()));
    return c.currency ? FormatCurrency(sum) : FormatFloat(sum, 2);
}

void DBGrid::reset()
{
    updateFooter();
    if (dataset_ && dataset_->Active())
        currentMoved(dataset_->CurrentRow());
}

void DBGrid::currentMoved(int row)
{
    if (syncing_)
        return;
    syncing_ = true;
    if (row >= 0 && row < proxy_->rowCount())
        view_->selectionModel()->setCurrentIndex(proxy_->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_ = false;
}

void DBGrid::rowSelected(const QModelIndex &current)
{
    if (syncing_ || !dataset_ || !dataset_->Active() || !current.isValid() || current.row() == dataset_->CurrentRow())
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
