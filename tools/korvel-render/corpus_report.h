#pragma once
// Renders every corpus file at 160x160 and compares it with the closer of the two
// reference renderings (mean absolute grey difference), writing a Markdown table.
#include <QImage>
#include <QString>
#include <QTextStream>

namespace korvel::render {

int RunCorpusReport(const QString& corpusDir, const QString& referenceDir, const QString& markdownOut,
                    QTextStream& out);

// Mean absolute difference of the grey levels of two images of equal size (0..255).
double MeanGreyDifference(const QImage& a, const QImage& b);
// true when every pixel is (nearly) white.
bool IsBlank(const QImage& image);

}  // namespace korvel::render
