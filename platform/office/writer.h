#pragma once
// The word processor run as a program: LibreOffice headless converts documents (.doc, .odt to
// .docx; any of them to PDF), and LibreOffice Writer shows a document to the user and, through its
// UNO interface over a private pipe, types text at the cursor, turns the page and stores the
// document back. Every run has a profile of its own in the private temporary folder, so that it
// never meets the user's own LibreOffice, and a time limit.

#include <QString>

#include "office/docx.h"

namespace office {

// The folder of this program run's temporary documents: private to the user, removed at exit.
// Empty when none could be made.
QString PrivateFolder();
// A new empty file of the private folder named `prefix`, a number and `extension`; empty on failure.
QString PrivateFile(const QString &prefix, const QString &extension);

// The LibreOffice program; empty when it is not installed.
QString SofficeProgram();
// The message shown when it is missing.
QString MissingWriterText();

// Converts `source` into `target` in the format of its extension ("docx", "pdf" or "doc"). Throws Error
// with a message for the user when LibreOffice is missing, fails or overruns `timeoutMs`.
void Convert(const QString &source, const QString &target, int timeoutMs = 180000);

// A document shown in Writer, reachable through UNO while Writer has it open.
class WriterSession
{
public:
    // Starts Writer on `file` (detached: the user closes it); `headless` keeps its window unseen.
    // Throws Error when it cannot start.
    explicit WriterSession(const QString &file, bool headless = false);
    const QString &File() const { return file_; }
    const QString &Pipe() const { return pipe_; }

    // Each throws Error when Writer cannot be reached in time or refuses.
    void TypeText(const QString &text);
    void SetLandscape(bool landscape);
    // Stores the document as shown, as .docx, into `target`.
    void StoreDocx(const QString &target);
    // Closes the document; Writer itself ends when no other document is open in it.
    void Close();

private:
    void Run(const QStringList &arguments, int timeoutMs = 60000);
    QString file_;
    QString pipe_;
    qint64 pid_ = 0;
};

// Shows a document in Writer for the user to read, print or save; false when Writer is missing or
// could not start.
bool ShowInWriter(const QString &file);

} // namespace office
