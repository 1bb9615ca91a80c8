#pragma once
// The metafile player's entry point: parse WMF or EMF bytes once into a display list,
// then paint it onto any QPainter at any size.
#include <QByteArrayView>
#include <QRectF>
#include <QSize>
#include <QStringList>
#include <atomic>
#include <memory>

class QPainter;

namespace korvel::metafile {

class Metafile;  // immutable once parsed
struct DisplayList;
struct RecordStatistics;

// Whether a file's first bytes (at least 44) begin an enhanced metafile or a Windows metafile
// (placeable or not): a guess from the header alone, for telling a file's kind by its content.
bool LooksLikeMetafile(QByteArrayView head);

// nullptr when the bytes are neither an enhanced metafile nor a Windows metafile.
// dpi is the screen resolution used to turn the frame into pixels.
std::shared_ptr<const Metafile> ParseMetafile(QByteArrayView bytes, double dpiX = 96.0, double dpiY = 96.0);

// The frame size in pixels at the resolution given to ParseMetafile, or at another one.
QSize FrameSizePixels(const Metafile& metafile);
QSize FrameSizePixelsAt(const Metafile& metafile, double dpiX, double dpiY);
// The frame as the file states it, unrounded: the picture's exact proportions, which whole
// pixels at 96 dpi distort by several per cent on a small frame.
QSizeF FrameSizeInches(const Metafile& metafile);

// Plays the display list stretched over target; stops part way once *stop is true. Returns the
// share of the rendering's work bound it took (1 when it stopped there).
double PaintMetafile(const Metafile& metafile, QPainter& painter, const QRectF& target,
                     const std::atomic<bool>* stop = nullptr);

// Whether the display list draws bitmaps (which are not painted in bands).
bool HasImages(const Metafile& metafile);

// For tests and tools: what playback produced and met.
const DisplayList& DisplayListOf(const Metafile& metafile);
const RecordStatistics& StatisticsOf(const Metafile& metafile);
// The share of the load work bound that playing the file took (1 when it stopped there).
double LoadWorkShare(const Metafile& metafile);
// The display list one operation a line, in pixels of the frame at the parse resolution.
QStringList DumpMetafile(const Metafile& metafile);

// Reading before the application exists. Text in a metafile is measured with Qt's fonts, which
// exist once the GUI application does, and bitmaps are converted by Qt's routines, which it
// sets up. A program may start reading a metafile before it has created its application, so
// that the reading overlaps the application's start: it says so first (ExpectGuiApplication), and that the application
// exists once it does (GuiApplicationReady). The players read lines, figures and drawing
// state meanwhile and wait for the application at the first record that needs more; text
// measuring waits too, instead of falling back on the estimates made where there is no GUI.
void ExpectGuiApplication();
void GuiApplicationReady();

// Waits while an application is expected and not yet ready; then whether a GUI application
// exists (Qt's fonts can be measured).
bool GuiApplicationAvailable();

}  // namespace korvel::metafile
