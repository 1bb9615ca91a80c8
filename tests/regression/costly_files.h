#pragma once
// Small files that make the machine do far more work than their size or their counts of
// records, points and figures suggest: each drawing, text, bitmap, fill or clip is cheap to
// hold and costly to draw, or is drawn, converted or copied again and again.
#include <QByteArray>

namespace korvel::regression {

// An EMF+ metafile image of 1000 rectangles drawn 100 times in an image drawn 1000 times.
QByteArray EmfPlusNestedImagesDrawnOften();
// 65 536 EMF+ driver-string glyphs in a font as high as the picture.
QByteArray EmfPlusGlyphsAsHighAsThePicture();
// 70 000 one-letter TEXTOUT records in a font as high as the picture.
QByteArray WmfLettersAsHighAsThePicture();
// One POLYTEXTOUTW of 1 000 items sharing one 65 536-character string.
QByteArray EmfPolyTextSharingOneLongString();
// 7 000 STRETCHDIBITS of a 1 x 1 bitmap over the whole picture.
QByteArray EmfTinyBitmapStretchedOften();
// 13 000 WMF STRETCHDIB of a 1 x 1 bitmap over the whole picture.
QByteArray WmfTinyBitmapStretchedOften();
// 20 000 EMF+ DrawImage of a 2 x 2 bitmap over the whole picture.
QByteArray EmfPlusBitmapDrawnOften();
// One 100 000-point EMF+ path inside 2 x 2 pixels filled 30 000 times.
QByteArray EmfPlusDenseSmallPathFilledOften();
// 2 000 EMF+ SetClipPath of one path of 4 000 squares.
QByteArray EmfPlusClipPathOfManySquaresSetOften();
// 100 EMF+ SetClipPath of a 7 000-edge zigzag.
QByteArray EmfPlusZigzagClipSetOften();
// 30 GDI SELECTCLIPPATHs of a 7 000-point zigzag.
QByteArray EmfZigzagClipPathSelectedOften();
// One filled WMF polygon of 2 559 random points over the 16-bit range, winding rule.
QByteArray WmfSelfCrossingPolygon();
// One WMF polyline of 8 000 random points over the 16-bit range with a pen 400 units wide.
QByteArray WmfWidePenTangle();

// A progressive 10 000 x 10 000 full-colour JPEG with no scan data.
QByteArray ProgressiveJpegWithoutData();
// A progressive grey 10 000 x 10 000 JPEG of 2 000 AC scans without data.
QByteArray ProgressiveJpegOfEmptyScans();
// A progressive 1024 x 1024 JPEG of 30 002 scans.
QByteArray ProgressiveJpegOfManyScans();
// An EMF+ bitmap that is a progressive 2048 x 2048 JPEG of 30 002 scans.
QByteArray EmfPlusJpegBitmapOfManyScans();
// An icon of nine 16-bit grey PNG entries of 10 000 x 10 001 pixels that the directory calls
// 32 x 32.
QByteArray IconOfHugePngEntries();

}  // namespace korvel::regression
