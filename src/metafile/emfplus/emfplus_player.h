#pragma once
// EMF+ records from an EMF's comments, drawn into the display list in device space.
#include "metafile/display_list/display_list.h"

#include <QByteArrayView>
#include <memory>

namespace korvel::metafile {

class EmfPlusInterpreter;

// The EMF+ records of a file, comment by comment, with what they played.
class EmfPlusPlayer {
 public:
  // devicePixel: units of the display list's device space per pixel of the reference device.
  EmfPlusPlayer(DisplayList& out, double devicePixel, RecordStatistics& stats);
  ~EmfPlusPlayer();

  // The EMF+ records of one comment, after its "EMF+" identifier.
  void PlayComment(QByteArrayView records);
  // The last record handed the drawing to the GDI records that follow it, up to the next
  // EMF+ record: those are part of the picture in EMF+ playback too.
  bool DrawsGdi() const { return drawsGdi_; }
  // Every EMF+ record met so far was played.
  bool PlayedAll() const { return playedAll_; }
  // The EMF+ records began with their header, as a file made for EMF+ playback does.
  bool MetHeader() const { return metHeader_; }

 private:
  std::unique_ptr<EmfPlusInterpreter> player_;
  const DisplayList& out_;
  RecordStatistics& stats_;
  bool drawsGdi_ = false;
  bool playedAll_ = true;
  bool metHeader_ = false;
};

}  // namespace korvel::metafile
