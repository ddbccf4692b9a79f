#pragma once
// The preview's e-mail export: the prepared report exported to a file named after the report, handed
// to the program's mail composer. Until a composer is installed the preview offers it disabled.

#include <functional>

#include <QString>

#include "report/export.h"

namespace report {

// Opens the composer with the file as its only attachment and returns when the user is done.
using MailComposer = std::function<void(const QString &file)>;

void SetMailComposer(MailComposer composer);
const MailComposer &CurrentMailComposer();

// The report's name, else the template file's name without extension, plus the format's
// extension; characters that cannot be in a file name become "_".
QString MailFileName(const QString &reportName, const QString &templateFile, Format format);

// Exports into a temporary folder, calls the composer with the file, removes the folder after.
void ExportForMail(const PreparedReport &report, const QString &templateFile, Format format, const MailComposer &composer);

} // namespace report
