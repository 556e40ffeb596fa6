#pragma once

#include <QString>

namespace tcepi::test {

// The text of a PDF file as pdftotext reads it (UTF-8, the page's line breaks); empty when the
// file cannot be read.
QString pdfText(const QString& path);
// The same with the page's columns kept side by side (pdftotext -layout), so that a caption and its
// amounts stay on one line.
QString pdfLayoutText(const QString& path);

} // namespace tcepi::test
