/*
 * Defines the main window's shared globals and its Qt event overrides, which take no action of
 * their own.
 */
#include "Unit1.h"

TForm1* Form1 = nullptr;
float AspectRatio = 0;
bool FitToScreenActive = false;
QString CurrentPicturePath;
korvel::rules::PenState PenState;

TForm1::TForm1(QWidget* parent) : QWidget(parent) {}
TForm1::~TForm1() = default;
void TForm1::resizeEvent(QResizeEvent*) {}
void TForm1::showEvent(QShowEvent*) {}
void TForm1::changeEvent(QEvent*) {}
void TForm1::keyPressEvent(QKeyEvent*) {}
void TForm1::mouseDoubleClickEvent(QMouseEvent*) {}
// False lets the event go on to the watched object.
bool TForm1::eventFilter(QObject*, QEvent*) { return false; }
bool TForm1::nativeEvent(const QByteArray&, void*, qintptr*) { return false; }
