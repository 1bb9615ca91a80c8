/*
 * Message texts for PictureError: fixed ones as constants, the others built around an extension, a
 * file name or a libjpeg code.
 */
#pragma once
// The loader's user-facing failure messages, word for word.
#include <string>
#include <QString>

namespace korvel::picture {

inline constexpr const char* kBitmapNotValid = "Bitmap image is not valid";
inline constexpr const char* kIconNotValid = "Icon image is not valid";
inline constexpr const char* kMetafileNotValid = "Metafile is not valid";
inline constexpr const char* kStreamReadError = "Stream read error";

// The dot is added here: "xyz" gives "(.xyz)", and an empty extension gives "(.)".
inline std::string UnknownExtensionMessage(const QString& extension) {
  return "Unknown picture file extension (." + extension.toStdString() + ")";
}

inline std::string CannotOpenFileMessage(const QString& fileName) {
  return "Cannot open file " + fileName.toStdString();
}

inline std::string JpegErrorMessage(int messageCode) { return "JPEG error #" + std::to_string(messageCode); }

}  // namespace korvel::picture
