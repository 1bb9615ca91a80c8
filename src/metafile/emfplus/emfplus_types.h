#pragma once
// EMF+ by name: the record types, the object types an Object record defines, the ways a clip
// is combined, the units of the page, and the fields the records pack into their flags.
#include <cstdint>

namespace korvel::metafile::emfplus {

namespace rec {
// clang-format off
constexpr uint16_t
    Header = 0x4001, EndOfFile = 0x4002, Comment = 0x4003, GetDC = 0x4004,
    // A choice of formats in one file: not played (none of the files tried carries them).
    MultiFormatStart = 0x4005, MultiFormatSection = 0x4006, MultiFormatEnd = 0x4007,
    Object = 0x4008, Clear = 0x4009, FillRects = 0x400A, DrawRects = 0x400B, FillPolygon = 0x400C,
    DrawLines = 0x400D, FillEllipse = 0x400E, DrawEllipse = 0x400F, FillPie = 0x4010, DrawPie = 0x4011,
    DrawArc = 0x4012, FillRegion = 0x4013, FillPath = 0x4014, DrawPath = 0x4015, FillClosedCurve = 0x4016,
    DrawClosedCurve = 0x4017, DrawCurve = 0x4018, DrawBeziers = 0x4019, DrawImage = 0x401A,
    DrawImagePoints = 0x401B, DrawString = 0x401C, SetRenderingOrigin = 0x401D,
    // Rendering hints, counted as played and not drawn: the painter's own smoothing, text
    // rendering and image interpolation stand in for them (anti-aliasing, text hinting and
    // contrast, image interpolation, pixel offset), and every figure is drawn over what is
    // there (compositing mode and quality).
    SetAntiAliasMode = 0x401E, SetTextRenderingHint = 0x401F, SetTextContrast = 0x4020,
    SetInterpolationMode = 0x4021, SetPixelOffsetMode = 0x4022, SetCompositingMode = 0x4023,
    SetCompositingQuality = 0x4024,
    Save = 0x4025, Restore = 0x4026, BeginContainer = 0x4027, BeginContainerNoParams = 0x4028,
    EndContainer = 0x4029, SetWorldTransform = 0x402A, ResetWorldTransform = 0x402B,
    MultiplyWorldTransform = 0x402C, TranslateWorldTransform = 0x402D, ScaleWorldTransform = 0x402E,
    RotateWorldTransform = 0x402F, SetPageTransform = 0x4030, ResetClip = 0x4031, SetClipRect = 0x4032,
    SetClipPath = 0x4033, SetClipRegion = 0x4034, OffsetClip = 0x4035, DrawDriverString = 0x4036,
    // Not played, so that a file that has it is drawn from its GDI records.
    StrokeFillPath = 0x4037,
    SerializableObject = 0x4038,
    // Terminal-server state (cached graphics and clip), written only for remote sessions: not
    // played.
    SetTSGraphics = 0x4039, SetTSClip = 0x403A;
// clang-format on
}  // namespace rec

// What an Object record defines.
enum class ObjectType : uint8_t {
  Invalid = 0,
  Brush = 1,
  Pen = 2,
  Path = 3,
  Region = 4,
  Image = 5,
  Font = 6,
  StringFormat = 7,
  ImageAttributes = 8,
  CustomLineCap = 9,
};

// How a new clip area meets the current one.
enum class CombineMode : uint8_t {
  Replace = 0,
  Intersect = 1,
  Union = 2,
  Xor = 3,
  Exclude = 4,     // the current area without the new one
  Complement = 5,  // the new area without the current one
};

// The page's unit (SetPageTransform) and a font's.
enum Unit : int {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,  // 1/300 inch
  UnitMillimeter = 6,
};

// Flags of the records that draw, clip with or define an object.
constexpr uint16_t kColourBrush = 0x8000;  // the brush field holds an ARGB colour, not an object id
constexpr uint16_t kCompressed = 0x4000;   // coordinates are 16-bit integers
constexpr uint16_t kRelative = 0x0800;     // points are offsets from the point before
constexpr uint16_t kAppend = 0x2000;       // matrix order: append rather than prepend
constexpr uint16_t kClosed = 0x2000;       // DrawLines: close the figure
constexpr uint16_t kContinued = 0x8000;    // Object: the object goes on in the next record
constexpr int kObjectSlots = 64;           // object ids run from 0 to 63

// The object a record uses or defines (its flags' low six bits; also a DrawPath's pen field).
constexpr int ObjectId(uint32_t flags) { return int(flags & 0x3F); }
// The pen a figure is stroked with: the flags' low byte, so that an id past the object slots
// strokes with no pen rather than with another one.
constexpr uint32_t PenIdOf(uint16_t flags) { return flags & 0xFF; }
// SetPageTransform's unit, in the flags' low byte.
constexpr int PageUnitOf(uint16_t flags) { return flags & 0xFF; }
// How SetClipRect, SetClipPath and SetClipRegion combine their area with the clip.
constexpr CombineMode CombineModeOf(uint16_t flags) { return CombineMode((flags >> 8) & 0xF); }
// What an Object record defines, and its id and type without the continuation bit.
constexpr ObjectType ObjectTypeOf(uint16_t flags) { return ObjectType((flags >> 8) & 0x7F); }
constexpr uint16_t WithoutContinuation(uint16_t flags) { return flags & 0x7FFF; }

}  // namespace korvel::metafile::emfplus
