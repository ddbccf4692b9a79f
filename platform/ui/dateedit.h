#pragma once
// The program's box for a date that is not tied to a field, in windows and in grid cells: the date is
// taken as typed (dd/mm/yyyy, d/m/yy, or the digits alone) or chosen in its calendar. A text that is
// not a date yet keeps the date last taken; leaving the box with one (an unfinished "3/11" or an
// impossible "31/02/2026") reports it and shows that date again, so that what the box shows is
// always the date its window reads.

#include <QDate>
#include <QLineEdit>

class QAction;

namespace ui {

class DateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    explicit DateEdit(const QDate &date, QWidget *parent = nullptr);

    QDate date() const { return date_; }
    void setDate(const QDate &date);
    // The calendar button at the box's end.
    void setCalendarPopup(bool enable);
    // An emptied box is taken as no date (an invalid QDate) rather than refused.
    void setEmptyAllowed(bool allowed) { emptyAllowed_ = allowed; }
    // Takes what the box shows: false, with the report and the last date shown again, when it is not
    // a date. Leaving the box and Enter in it run it; a window that acts on a key of its own before
    // the box sees it runs it first.
    bool Commit();

signals:
    void dateChanged(const QDate &date);

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void edited(const QString &text);
    void take(const QDate &date);
    void showCalendar();

    QDate date_;
    QAction *calendar_ = nullptr;
    bool emptyAllowed_ = false;
};

// A date box with its calendar, named `name`, showing `date` (none: an empty box that may stay so).
DateEdit *NewDateEdit(QWidget *parent, const QString &name, const QDate &date = QDate::currentDate());

} // namespace ui
