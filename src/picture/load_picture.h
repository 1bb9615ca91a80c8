#pragma once
// Picture loading by extension: the format table, the dialog filter, and the loader.
#include "picture/picture.h"
#include <QString>
#include <QStringList>
#include <memory>
#include <span>

namespace korvel::picture {

// How a registered format's files are read.
enum class PictureKind { Metafile, Icon, Bitmap, Jpeg };

struct PictureFormat {
  const char* extension;
  const char* description;
  PictureKind kind;
};

// In registration order: wmf, emf, ico, bmp, jpeg, jpg.
std::span<const PictureFormat> RegisteredPictureFormats();

// The picture dialog's file-type list, top to bottom ("All (...)" first).
QStringList PictureDialogFilters();

// Loads fileName choosing the format by its extension; throws PictureError with the
// format's message. Also reads Qt resource paths (":/start.jpg").
std::unique_ptr<Picture> LoadPictureFile(const QString& fileName);

}  // namespace korvel::picture
