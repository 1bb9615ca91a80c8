#pragma once
// Plays EMF+ records one by one into the display list: state and containers, objects,
// figures, transforms, clipping (emfplus_interpreter.cpp, emfplus_interpreter_figures.cpp),
// text (emfplus_interpreter_text.cpp) and images (emfplus_interpreter_images.cpp).
#include "metafile/display_list/display_list.h"
#include "metafile/emfplus/emfplus_graphics_state.h"
#include "metafile/emfplus/emfplus_objects.h"
#include "metafile/emfplus/emfplus_types.h"
#include "metafile/reading/byte_reader.h"
#include "metafile/reading/dib.h"

#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <array>
#include <cstdint>
#include <optional>

namespace korvel::metafile {

struct Playback;

class EmfPlusInterpreter {
 public:
  // devicePixel: units of the display list's device space per pixel of the reference device.
  EmfPlusInterpreter(DisplayList& out, double devicePixel) : out_(out), state_(devicePixel) {}

  // Whether the record was played: false for a type not played here and for damaged data.
  bool Play(uint16_t type, uint16_t flags, ByteReader r);

 private:
  // Each answers nullopt for a type not of its kind, else whether it played the record.
  std::optional<bool> PlayState(uint16_t type, ByteReader& r);
  std::optional<bool> PlayObject(uint16_t type, uint16_t flags, ByteReader& r);
  std::optional<bool> PlayFigure(uint16_t type, uint16_t flags, ByteReader& r);
  std::optional<bool> PlayTransform(uint16_t type, uint16_t flags, ByteReader& r);
  std::optional<bool> PlayClip(uint16_t type, uint16_t flags, ByteReader& r);
  std::optional<bool> PlayText(uint16_t type, uint16_t flags, ByteReader& r);
  std::optional<bool> PlayImage(uint16_t type, uint16_t flags, ByteReader& r);

  bool ReadWholeObject(uint16_t flags, ByteReader r);
  bool DrawString(uint16_t flags, ByteReader& r);
  bool DrawDriverString(uint16_t flags, ByteReader& r);
  bool DrawMetafile(const Playback& inner, QPointF p0, QPointF p1, QPointF p2);

  std::optional<emfplus::Brush> BrushFor(uint16_t flags, uint32_t field) const;
  QColor ColourOf(uint16_t flags, uint32_t brushField) const;
  void Push(const QPainterPath& path, const QTransform& transform, const QPen& pen, const emfplus::Brush& brush);
  void Fill(const QPainterPath& path, const std::optional<emfplus::Brush>& brush);
  void Stroke(const QPainterPath& path, uint32_t penId);
  double EmInWorld(const emfplus::Font& font) const { return state_.EmInWorld(font.emSize, font.unit); }

  struct Objects {
    std::array<std::optional<emfplus::Font>, emfplus::kObjectSlots> fonts;
    std::array<emfplus::StringFormat, emfplus::kObjectSlots> formats;
    std::array<std::optional<emfplus::Brush>, emfplus::kObjectSlots> brushes;
    std::array<std::optional<emfplus::Pen>, emfplus::kObjectSlots> pens;
    std::array<std::optional<QPainterPath>, emfplus::kObjectSlots> paths;
    std::array<std::optional<emfplus::Region>, emfplus::kObjectSlots> regions;
    std::array<std::optional<emfplus::Image>, emfplus::kObjectSlots> images;
  };

  // An object whose data comes in pieces over several records.
  struct PendingObject {
    uint16_t flags = 0;  // id and type
    qint64 total = 0;
    QByteArray bytes;
  };

  DisplayList& out_;
  emfplus::GraphicsState state_;
  Objects objects_;
  std::optional<PendingObject> pending_;
  DibBudget bitmaps_;
};

}  // namespace korvel::metafile
