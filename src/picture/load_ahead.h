#pragma once
// A picture read on a thread of its own while the application starts: the picture named on the
// command line is decoded while the application object connects to the display and the window
// is built, instead of after them. Before the application object exists only formats whose
// reading needs nothing of the GUI, or waits for it where it does, are read ahead: JPEG, which
// the system libjpeg decodes, and metafiles, whose text and size wait for the application
// (ApplicationAwaited). Qt's own readers look up plugins that belong to the
// application object: BMP and ICO are read ahead once it exists.
#include "picture/picture.h"
#include <QString>
#include <chrono>
#include <future>
#include <memory>

namespace korvel::picture {

class PictureLoadAhead {
 public:
  // Says, for as long as it lives or until Ready(), that the application is being created: a
  // metafile read ahead meanwhile measures its text once the application exists, instead of
  // falling back on the estimates made where there is none. Declared after the reading it
  // serves, so that a program ending early lets the reading go on before waiting for it.
  class ApplicationAwaited {
   public:
    ApplicationAwaited();
    ~ApplicationAwaited();
    ApplicationAwaited(const ApplicationAwaited&) = delete;
    ApplicationAwaited& operator=(const ApplicationAwaited&) = delete;
    void Ready();
  };

  PictureLoadAhead() = default;

  // Starts reading fileName if its format can be read ahead. The caller's thread must already
  // be Qt's main thread (QThread::currentThread() called on it), or the worker's first Qt
  // object would make the worker Qt's main thread; and an ApplicationAwaited must live until the
  // application exists.
  // cover: the device pixels the picture is expected on (see LoadPictureFile).
  static PictureLoadAhead Start(const QString& fileName, QSize cover = QSize());

  // The same for every format; only once the application object exists.
  static PictureLoadAhead StartAnyFormat(const QString& fileName, QSize cover = QSize());

  bool Started() const { return result_.valid(); }
  // Whether the reading has finished within timeout (TakeOrLoad then returns at once).
  bool ReadyWithin(std::chrono::milliseconds timeout) const;
  // The file being read.
  const QString& FileName() const { return fileName_; }

  // The picture read ahead when fileName is the one started (waiting for it if need be, and
  // throwing its PictureError), otherwise LoadPictureFile(fileName). The read-ahead result is
  // given out once: a later call reads the file again. Waits: call it on a worker, or once
  // Ready().
  std::unique_ptr<Picture> TakeOrLoad(const QString& fileName, QSize cover = QSize());

 private:
  QString fileName_;
  std::future<std::unique_ptr<Picture>> result_;
};

}  // namespace korvel::picture
