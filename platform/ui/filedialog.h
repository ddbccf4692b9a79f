#pragma once
// The program's one way to ask for a file or a folder: every open, save and folder dialog goes
// through AskFileName, so that tests can answer it without a window (the hook below).

#include <functional>

#include <QFileDialog>
#include <QString>

class QWidget;

namespace ui {

// What a file dialog asks.
struct FileQuestion
{
    enum class Kind { Open, Save, Folder };
    Kind kind = Kind::Open;
    QWidget *parent = nullptr;
    QString caption = {};
    QString directory = {};        // the folder it starts in, or a file name to offer
    QString filter = {};           // name filters separated by ";;"
    QString defaultSuffix = {};    // added to a name typed without one
    QFileDialog::Options options = {};
};

// Shows the dialog modally: Open an existing file, Save any name, Folder an existing folder (its
// folders only). Returns the chosen path, empty when cancelled. Under a hook it shows nothing and
// returns the hook's answer.
QString AskFileName(const FileQuestion &question);

// While set, AskFileName asks `hook` instead of showing a dialog. Returns the hook set before, for
// the caller to put back. Main thread only.
using FileDialogHook = std::function<QString(const FileQuestion &)>;
FileDialogHook SetFileDialogHook(FileDialogHook hook);

} // namespace ui
