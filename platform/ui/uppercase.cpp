#include "ui/uppercase.h"

#include <QLineEdit>

namespace ui {

QString KeepUpperCase(QLineEdit *edit, const QString &typed)
{
    const QString upper = typed.toUpper();
    // setText moves the cursor to the end and drops the undo steps: only when something changes.
    if (upper != typed) {
        const int at = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(at);
    }
    return upper;
}

void TypeInUpperCase(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &typed) { KeepUpperCase(edit, typed); });
}

} // namespace ui
