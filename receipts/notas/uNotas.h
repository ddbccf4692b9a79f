#pragma once
// TfrmNotas: the dialog of one receipt note, opened from the notes picker.

#include <QString>

#include "core/ventanas/uHijoM.h"

// The dialog on a new note.
void AltaNota();
// The dialog on note `codigo`, in edit, its code locked.
void ModificaNota(const QString &codigo);

class TfrmNotas : public TfrmHijoM
{
    Q_OBJECT
public:
    // Over every note when `codigo` is empty, else over that one note.
    explicit TfrmNotas(const QString &codigo = {}, QWidget *parent = nullptr);

    bool Nueva() const;
    void bInsertClick();
    void bPostClick();
    void bCancelClick();

private:
    bool valida();
};
