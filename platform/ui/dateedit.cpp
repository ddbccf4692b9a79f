#include "ui/dateedit.h"

#include <stdexcept>

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>

#include "ui/errors.h"
#include "ui/formats.h"
#include "ui/icons.h"

namespace ui {

DateEdit::DateEdit(QWidget *parent) : DateEdit(QDate(2000, 1, 1), parent) {}

DateEdit::DateEdit(const QDate &date, QWidget *parent) : QLineEdit(parent), date_(date)
{
    setValidator(DateValidator(this));
    setMaxLength(10);
    setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    setText(FormatDate(date_.startOfDay()));
    connect(this, &QLineEdit::textEdited, this, &DateEdit::edited);
}

void DateEdit::setDate(const QDate &date)
{
    if (!date.isValid()) {
        if (emptyAllowed_) {
            clear();
            take(date);
        }
        return;
    }
    setText(FormatDate(date.startOfDay()));
    take(date);
}

void DateEdit::take(const QDate &date)
{
    if (date == date_)
        return;
    date_ = date;
    emit dateChanged(date_);
}

void DateEdit::edited(const QString &text)
{
    if (emptyAllowed_ && text.trimmed().isEmpty())
        return take(QDate());
    // Only a whole year: "01/03/20" is on its way to 2025, not the year 2020.
    if (const auto typed = ParseDate(text, false))
        take(typed->date());
}

bool DateEdit::Commit()
{
    if (emptyAllowed_ && text().trimmed().isEmpty()) {
        clear();
        take(QDate());
        return true;
    }
    // Once the box is left a two-digit year is complete: "05/01/25" is 2025.
    if (const auto typed = ParseDate(text())) {
        setText(FormatDate(typed->date().startOfDay()));
        take(typed->date());
        return true;
    }
    const QString problem = text().trimmed().isEmpty() ? QStringLiteral("Debe indicar la fecha") : DateProblem(text());
    setText(FormatDate(date_.startOfDay()));
    ReportError(std::runtime_error(problem.toStdString()));
    return false;
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A popup (its calendar, a context menu) or another window taking the focus is not leaving it.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason && !isReadOnly())
        Commit();
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !isReadOnly())
        Commit();
    QLineEdit::keyPressEvent(event);
}

void DateEdit::setCalendarPopup(bool enable)
{
    if (enable && !calendar_) {
        calendar_ = addAction(ThemeIcon(QStringLiteral("view-calendar")), QLineEdit::TrailingPosition);
        calendar_->setToolTip(QStringLiteral("Elegir en el calendario"));
        connect(calendar_, &QAction::triggered, this, &DateEdit::showCalendar);
    }
    if (calendar_)
        calendar_->setVisible(enable);
}

void DateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    auto *popup = new QCalendarWidget(this);
    popup->setWindowFlags(Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setSelectedDate(date_.isValid() ? date_ : QDate::currentDate());
    connect(popup, &QCalendarWidget::clicked, this, [this, popup](const QDate &date) {
        setDate(date);
        popup->close();
    });
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

DateEdit *NewDateEdit(QWidget *parent, const QString &name, const QDate &date)
{
    auto *edit = new DateEdit(date, parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setEmptyAllowed(!date.isValid());
    return edit;
}

} // namespace ui
