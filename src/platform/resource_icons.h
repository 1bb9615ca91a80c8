#pragma once
// Icons from the program's own PNG resources. The format is named and detection is off when
// reading them, so Qt goes straight to its built-in PNG reader instead of first asking every
// image-format plugin whether it knows the file, which loads them all.
#include <QIcon>
#include <QString>
#include <initializer_list>

namespace korvel::platform {

// One icon from PNG files of several sizes.
QIcon PngIcon(std::initializer_list<const char*> paths);

// A strip of two square glyphs side by side: the normal one and its greyed copy.
QIcon PngStripIcon(const char* path);

}  // namespace korvel::platform
