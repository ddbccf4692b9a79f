#pragma once
// A grid over a dataset: captions, display formats, row colours, whole-row selection that follows
// and moves the dataset's current row, optional in-cell editing, and a footer of counts and sums.
// Rows are fetched as the view scrolls; inserts, deletes and posts keep the selection and scroll.

#include <functional>
#include <optional>
#include <vector>

#include <QColor>
#include <QFont>
#include <QIdentityProxyModel>
#include <QPointer>
#include <QTableView>
#include <QWidget>

#include "db/datasetmodel.h"

class QLabel;

namespace ui {

enum class Summary { None, Count, Sum };

struct GridColumn
{
    QString field;
    QString caption;
    int width = 0;                 // 0: fitted to its content and caption
    Summary summary = Summary::None;
    bool currency = false;         // for sums and cells: the currency form
    QString format = {};           // the cells' DisplayFormat, in place of the field's ("0.00 %")
};

struct RowStyle
{
    QColor background;
    QColor text;
};

class GridModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit GridModel(QObject *parent = nullptr) : QIdentityProxyModel(parent) {}
    db::DatasetModel *Source() const { return static_cast<db::DatasetModel *>(sourceModel()); }
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    std::vector<GridColumn> columns;
    std::function<std::optional<RowStyle>(int row)> rowStyle;
    RowStyle content;
    bool editable = false;
};

class DBGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    void SetDataset(db::Dataset *dataset);
    db::Dataset *Dataset() const { return dataset_; }
    // No columns: every visible field with its display label.
    void SetColumns(std::vector<GridColumn> columns);
    QTableView *View() const { return view_; }
    GridModel *Model() const { return proxy_; }

    // Colours of one row (for example by the row's state); nothing for the content style.
    void SetRowStyle(std::function<std::optional<RowStyle>(int row)> style);
    void SetContentStyle(const QColor &background, const QColor &text, const QFont &font);
    void SetSelectionStyle(const QColor &background, const QColor &text);
    void SetMultiSelect(bool multi);
    void SetEditable(bool editable);
    // A visible footer with a count or a sum fetches every row: its totals are of the whole result.
    void SetFooterVisible(bool visible);
    bool FooterVisible() const;
    // The footer text under a column ("" without a summary).
    QString FooterText(int column) const;

signals:
    void doubleClicked();

private:
    void reset();
    // After rows came or went a multiple selection is the user's: only the current row follows.
    void currentMoved(int row, bool keepSelection = false);
    void rowSelected(const QModelIndex &current);
    void fitColumns();
    bool wantsTotals() const;
    // Footer totals follow the rows one by one: per row its cents in each summed column.
    qint64 cents(int row, int column) const;
    void totalsReset();
    void totalsInserted(int first, int last);
    void totalsRemoved(int first, int last);
    void totalsChanged(int row);
    void updateFooter();
    void placeFooter();

    QPointer<db::Dataset> dataset_;
    db::DatasetModel *model_ = nullptr;
    GridModel *proxy_;
    QTableView *view_;
    QWidget *footer_;
    std::vector<QLabel *> footerLabels_;
    bool syncing_ = false;
    int changing_ = 0;               // inside a structural change of the model: the view's own moves are not the user's
    bool fitPending_ = false;
    std::vector<std::vector<qint64>> rowCents_;   // [summed column][row]
    std::vector<qint64> totals_;                  // [summed column]
    std::vector<int> summed_;                     // grid columns with Summary::Sum
    QList<QMetaObject::Connection> connections_;
};

} // namespace ui
