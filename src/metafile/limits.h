#pragma once
// What a metafile may cost, in one place: each bound with why it has its value. Playback
// stops at a bound as at a damaged record, keeping what was drawn before it.
#include <cstddef>

namespace korvel::metafile {

// Memory the display list of one metafile may hold (its operations, coordinates, pens,
// paths, texts and bitmaps). A stored line costs about 50 bytes and a drawing program's
// average record under 200, so a drawing of two million records fits with room to spare, and
// the viewer with a picture at this bound, its file and a full-screen rendering or two stays
// under 1 GiB. Checked as the list grows, so a hostile file meets the bound rather than an
// allocation that fails inside Qt.
inline constexpr std::size_t kMaxDisplayListBytes = std::size_t(640) << 20;

// Points in one figure (a polyline, polygon or path). A WMF record cannot carry more than
// 16 383; an EMF record can claim hundreds of millions, which as Qt's polygon and path would
// ask for gigabytes at once. Four million points (64 MB as points) is far beyond any drawn
// figure and well within the display list's bound.
inline constexpr std::size_t kMaxFigurePoints = std::size_t(1) << 22;

}  // namespace korvel::metafile
