#include "picture/load_ahead.h"

#include "picture/format_table.h"
#include "picture/load_picture.h"
#include "metafile/metafile.h"
#include "rules/path_parts.h"

#include <thread>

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
  auto promise = std::make_shared<std::promise<std::unique_ptr<Picture>>>();
  ahead.result_ = promise->get_future();
  // A thread of its own, let go of: nothing waits for it, so an exit while it reads is not held
  // up (a future of std::async would wait for it when dropped).
  std::thread([promise, fileName, cover] {
    try {
      promise->set_value(LoadPictureFile(fileName, cover));
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  }).detach();
  return ahead;
}

std::unique_ptr<Picture> PictureLoadAhead::TakeOrLoad(const QString& fileName, QSize cover) {
  // Another name leaves the running read in place for a later call. On a match cover is not used:
  // the picture comes decoded for the cover given at the start.
  if (!result_.valid() || fileName != fileName_) return LoadPictureFile(fileName, cover);
  fileName_.clear();
  return result_.get();  // leaves result_ empty, so the next call reads the file itself
}

bool PictureLoadAhead::ReadyWithin(std::chrono::milliseconds timeout) const {
  return result_.valid() && result_.wait_for(timeout) == std::future_status::ready;
}

}  // namespace korvel::picture
