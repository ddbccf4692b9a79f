#pragma once
// Bar and QR codes as module pictures: one pixel per bar module or QR module, black on white, with
// the quiet zone their readers need.

#include <QImage>
#include <QString>

namespace report {

// Code 128: digits of even length in code set C, anything else in set B. ean128 starts with FNC1
// (GS1-128, the bank-counter receipts' code). Throws Error for a character that set B lacks.
QImage Code128(const QString &text, bool ean128);

// QR code of the text's UTF-8 bytes at error-correction level L, M, Q or H, with a quiet zone of
// `quiet` modules. Throws Error when the text is too long for a QR code.
QImage QRCode(const QString &text, char level, int quiet = 4);

} // namespace report
