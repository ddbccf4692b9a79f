#pragma once
// The scanned pages as one PDF: an A4 portrait page for each, its picture JPEG-compressed at the
// quality chosen and fitted whole into the page, keeping its proportions.

#include <optional>
#include <vector>

#include <QImage>
#include <QRectF>
#include <QString>

// Where a picture of `ancho` x `alto` pixels lies on an A4 page, in points from its lower left
// corner: as large as fits, centred across, from the top.
QRectF ColocaEnA4(int ancho, int alto);

// Writes the pages to `fichero`, replacing it only once the new file is whole; `calidad` is the
// JPEG quality, 50 to 100. On a failure the Spanish text to show (and `fichero` as it was).
std::optional<QString> EscribePdfEscaneado(const QString &fichero, const std::vector<QImage> &paginas, int calidad);
