#pragma once
// Cutting a PDF of this layer's own writer into documents of consecutive pages.

#include <utility>
#include <vector>

#include <QByteArray>

namespace report {

// For each range (first page, page count) a document of those pages with every object they use:
// fonts, pictures, the document information and metadata. The document must be one the PDF writer
// made (numbered objects and one classic cross-reference table); a range it cannot cut, or every
// range when the document is not of that form, is an empty array.
std::vector<QByteArray> SplitPdf(const QByteArray &pdf, const std::vector<std::pair<int, int>> &ranges);

} // namespace report
