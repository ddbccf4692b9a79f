#pragma once
// Capitals while typing: what the user types into a line edit turns into capitals, with the cursor
// left where it was, so that a letter typed in the middle of a word stays in the middle.

#include <QString>

class QLineEdit;

namespace ui {

// Puts `typed`, the text `edit` holds after an edit, in capitals when it is not; returns the text as
// `edit` now holds it. For an edit's handler that does more with the text.
QString KeepUpperCase(QLineEdit *edit, const QString &typed);
// Every edit the user makes in `edit` from now on is put in capitals.
void TypeInUpperCase(QLineEdit *edit);

} // namespace ui
