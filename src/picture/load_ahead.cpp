#include "picture/load_ahead.h"

#include "picture/format_table.h"
#include "picture/load_picture.h"
#include "metafile/metafile.h"
#include "rules/path_parts.h"

namespace korvel::picture {

PictureLoadAhead::ApplicationAwaited::ApplicationAwaited() { metafile::ExpectGuiApplication(); }
PictureLoadAhead::ApplicationAwaited::~ApplicationAwaited() { Ready(); }
void PictureLoadAhead::ApplicationAwaited::Ready() { metafile::GuiApplicationReady(); }

PictureLoadAhead PictureLoadAhead::Start(const QString& fileName, QSize cover) {
  PictureLoadAhead ahead;
  const PictureFormat* format = FindPictureFormat(rules::ExtensionOf(fileName));
  if (!format || (format->kind != PictureKind::Jpeg && format->kind != PictureKind::Metafile)) return ahead;
  return StartAnyFormat(fileName, cover);
}

PictureLoadAhead PictureLoadAhead::StartAnyFormat(const QString& fileName, QSize cover) {
  PictureLoadAhead ahead;
  ahead.fileName_ = fileName;
  ahead.result_ = std::async(std::launch::async, [fileName, cover] { return LoadPictureFile(fileName, cover); });
  return ahead;
}

std::unique_ptr<Picture> PictureLoadAhead::TakeOrLoad(const QString& fileName, QSize cover) {
  if (!result_.valid() || fileName != fileName_) return LoadPictureFile(fileName, cover);
  fileName_.clear();
  return result_.get();  // leaves result_ empty, so the next call reads the file itself
}

}  // namespace korvel::picture
