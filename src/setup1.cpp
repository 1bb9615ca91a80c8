/*
 * Defines a dialog that adds nothing to QDialog, plus two globals.
 */
#include "setup1.h"

TForm3* Form3 = nullptr;
std::int32_t PenOffRequested = 0;

TForm3::TForm3(QWidget* parent) : QDialog(parent) {}
