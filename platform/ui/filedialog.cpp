#include "ui/filedialog.h"

#include <utility>

namespace ui {
namespace {
FileDialogHook &Hook()
{
    static FileDialogHook hook;
    return hook;
}
} // namespace

QString AskFileName(const FileQuestion &question)
{
    if (Hook())
        return Hook()(question);
    QFileDialog dialog(question.parent, question.caption, question.directory, question.filter);
    QFileDialog::Options options = question.options;
    switch (question.kind) {
    case FileQuestion::Kind::Open:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileQuestion::Kind::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case FileQuestion::Kind::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        options |= QFileDialog::ShowDirsOnly;
        break;
    }
    dialog.setOptions(options);
    if (!question.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(question.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

FileDialogHook SetFileDialogHook(FileDialogHook hook)
{
    return std::exchange(Hook(), std::move(hook));
}

} // namespace ui
