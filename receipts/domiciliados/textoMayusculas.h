#pragma once
// A text box that turns what is typed into capitals, keeping the cursor where it was.

#include <QLineEdit>

inline void EscribeEnMayusculas(QLineEdit *editor)
{
    QObject::connect(editor, &QLineEdit::textEdited, editor, [editor](const QString &texto) {
        if (texto != texto.toUpper()) {
            const int donde = editor->cursorPosition();
            editor->setText(texto.toUpper());
            editor->setCursorPosition(donde);
        }
    });
}
