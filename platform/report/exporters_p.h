#pragma once
// The writers behind Export, and what they share.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSaveFile>
#include <QString>

#include "report/error.h"
#include "report/prepared.h"

namespace report {

void ExportHtml(const PreparedReport &report, const QString &fileName);
void ExportXlsx(const PreparedReport &report, const QString &fileName);
void ExportDocx(const PreparedReport &report, const QString &fileName);
void ExportRtf(const PreparedReport &report, const QString &fileName);
void ExportCsv(const PreparedReport &report, const QString &fileName);

// Millimetres as the twentieths of a point that word-processor formats measure in.
inline int Twips(double mm) { return int(mm * 1440 / 25.4 + 0.5); }

// Written whole or not at all; throws Error naming the file.
void WriteFile(const QString &fileName, const QByteArray &bytes);
QByteArray Png(const QImage &image);
// The picture an export embeds for an item (bar and QR codes enlarged).
QImage PictureOf(const PreparedItem &item);

} // namespace report
