#pragma once
// What every fuzz target shares: a GUI application on the offscreen platform (painting text
// needs the font database) and painting a loaded picture into a small image.
#include <cstddef>
#include <cstdint>
#include <QByteArray>

namespace korvel::picture {
class Picture;
}

namespace korvel::fuzz {

// Creates the process's QGuiApplication once, on the offscreen platform, quiet.
void StartGuiApplication();

// The fuzzer's bytes as a QByteArray without copying them.
inline QByteArray BytesOf(const uint8_t* data, size_t size) {
  return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Draws picture stretched over a 64x64 image, the way the picture control draws it.
void PaintSmall(const picture::Picture& picture);

}  // namespace korvel::fuzz
