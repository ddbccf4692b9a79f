#pragma once
// The scheduler's date navigator.

#include <QDate>
#include <QSet>
#include <QWidget>

namespace ui {

// Three months one above the other; days with events in bold, the selected days marked.
class DateNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit DateNavigator(QWidget *parent = nullptr);
    void SetFirstMonth(const QDate &day);
    QDate FirstMonth() const { return first_; }
    void SetSelection(const QDate &from, const QDate &to);
    void SetBusyDays(const QSet<QDate> &days);
    QSize sizeHint() const override;
    // The day painted at that point (invalid outside the days).
    QDate DayAt(const QPoint &point) const;

signals:
    void DayClicked(const QDate &day);
    void MonthsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QRect monthRect(int index) const;
    QRect dayRect(int index, int cell) const;
    QDate first_;
    QDate selFrom_, selTo_;
    QSet<QDate> busy_;
};

} // namespace ui
