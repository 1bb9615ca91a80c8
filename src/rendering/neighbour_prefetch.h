#pragma once
// The next picture of a series, read and rendered on a worker thread while the presenter looks
// at the current one, so that a step shows it at once. The work runs on the read-ahead pool's
// one thread at a lower priority, so it takes little from the shown picture. One picture is held at a time (the one
// a step in the last direction would show), and only from files small enough that holding a
// second picture costs little; a file that changes after it was read is read again.
#include "picture/picture.h"
#include "picture/picture_file.h"
#include "rules/geometry.h"
#include "rendering/background_job.h"
#include "rendering/picture_render_cache.h"
#include <QColor>
#include <QString>
#include <memory>
#include <optional>

namespace korvel::widgets {

// The largest file read ahead: a metafile's display list takes about ten times its file, so a
// second picture stays within a hundred or two MiB; larger files are read when stepped to.
inline constexpr qint64 kMaxPrefetchFileBytes = qint64(16) << 20;

struct PrefetchedPicture {
  std::shared_ptr<const korvel::picture::Picture> picture;
  // Rendered at the size the picture control is foreseen to take; empty when not rendered.
  PictureRendering rendering;
};

class NeighbourPrefetch {
 public:
  NeighbourPrefetch() = default;
  NeighbourPrefetch(const NeighbourPrefetch&) = delete;
  NeighbourPrefetch& operator=(const NeighbourPrefetch&) = delete;
  ~NeighbourPrefetch();  // drops what is held without waiting for the worker

  // Where and how the picture would be shown: cover as LoadPictureFile takes it, layout to
  // foresee the control's size (a control larger than the layout's screen is not rendered
  // ahead), and what the control renders on.
  struct Showing {
    QSize cover;
    korvel::rules::ControlLayout layout;
    qreal pixelRatio = 1;
    QColor ground;
  };

  // Drops what is held and starts reading fileName (a file that is too large is left alone).
  void Start(const QString& fileName, const Showing& showing);

  // The picture read ahead for fileName if it is the one started, read without error, finished,
  // and its file is unchanged since. Never waits: work still under way is let go of. Empty
  // otherwise: the caller reads the file itself. What is held is given out once.
  std::optional<PrefetchedPicture> Take(const QString& fileName);

  // Whether fileName is the one started and its reading has finished.
  bool ReadyFor(const QString& fileName) const { return fileName == fileName_ && job_.Ready(); }

  // Drops what is held without waiting: a reading under way goes on on its worker and its
  // picture is thrown away; a rendering under way stops.
  void Clear();

 private:
  QString fileName_;
  std::optional<korvel::picture::FileStamp> stamp_;
  BackgroundJob<std::optional<PrefetchedPicture>> job_;
};

}  // namespace korvel::widgets
