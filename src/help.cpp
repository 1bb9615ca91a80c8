/*
 * Defines a dialog, deleted with its parent, and its global pointer.
 */
#include "help.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QDialog(parent) {}
