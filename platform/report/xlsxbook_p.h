#pragma once
// A new .xlsx workbook for the writers of this layer.

#include <xlsxwriter.h>

#include <QString>
#include <QTemporaryDir>

namespace report {

// The workbook of `fileName`, its temporary parts written in `temp` (the system's temporary folder
// may be full); nullptr when it cannot be made.
lxw_workbook *NewWorkbook(const QString &fileName, const QTemporaryDir &temp);

} // namespace report
