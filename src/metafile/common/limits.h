#pragma once
// What a metafile may cost, in one place: each bound with why it has its value. Playback
// stops at a bound as at a damaged record, keeping what was drawn before it.
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace korvel::metafile {

// --- The display list -----------------------------------------------------------------------

// Memory the display list of one metafile may hold (its operations, coordinates, pens,
// paths, texts and bitmaps). A stored line costs about 50 bytes and a drawing program's
// average record under 200, so a drawing of two million records fits, and the viewer with a
// picture at this bound (whose arrays, growing, briefly hold their old copy as well), its file
// and a full-screen rendering stays within the 512 MiB any one file may take. Checked as the
// list grows, so a hostile file meets the bound rather than an allocation that fails inside Qt.
inline constexpr std::size_t kMaxDisplayListBytes = std::size_t(288) << 20;

// Points in one figure (a polyline, polygon or path). A WMF record cannot carry more than
// 16 383; an EMF record can claim hundreds of millions, which as Qt's polygon and path would
// ask for gigabytes at once. Four million points (64 MB as points) is far beyond any drawn
// figure and well within the display list's bound.
inline constexpr std::size_t kMaxFigurePoints = std::size_t(1) << 22;

// How far out a figure's points may lie, in device pixels of the frame either way. A real
// picture's figure may reach past its frame (a background drawn large and clipped), but not
// thousands of screens out; a point that far is a damaged file's number, which no device
// shows and whose lines would take a rendering's whole budget (kMaxPaintedPixels) and with it
// every figure after. Such a figure is left out on its own.
inline constexpr double kFarthestFigurePoint = double(1 << 24);

// --- Painting --------------------------------------------------------------------------------

// Work one rendering may do, in output pixels touched: the length of lines times the pen's
// width, the visible area fills cover, and the rest of the work below (kPaintWork…), counted
// before each figure, piece of text and bitmap is drawn; the rendering stops at the first past it. Antialiased lines cost 10-25 ns per such pixel
// on a busy 2-core machine, so this bounds a rendering to seconds, where a 51 MB file of long
// random lines painted for 105 s on a full-HD screen and a file at the display list's bound
// would paint for hours. Real pictures stay below it: a 66,000-record CAD drawing costs
// 8·10⁷ at full HD and the densest public file 4·10⁸, so a drawing of most of a million
// records still renders whole at full HD, and every drawing within the display list's bound
// at the window's usual size. Renderings run off the interface thread and can be cancelled.
inline constexpr double kMaxPaintedPixels = double(std::int64_t(1) << 30);

// The rest of a rendering's work, in the same units (work_budget.h), as measured with Qt's
// raster engine: a filled edge costs about what 50 pixels do, and a crossing of an edge with an
// output row about 30 (its cell made and sorted); placing a cell among its row's cells when
// antialiasing about 10; a pixel of a bitmap, filtered as it is stretched, about 8; a glyph a
// few dozen besides the area its em square covers.
inline constexpr double kPaintWorkPerFilledEdge = 48;
inline constexpr double kPaintWorkPerCrossing = 32;
inline constexpr double kPaintWorkPerPlacedCell = 10;
inline constexpr double kPaintWorkPerImagePixel = 8;
inline constexpr double kPaintWorkPerGlyph = 64;
// Cells walked to place a figure's crossings (AntialiasedFillTooCostly) past which it is filled
// without antialiasing: about 0.2 s of Qt's antialiased filler. Real figures stay far below:
// a row of a drawing is crossed by a few dozen edges, a line of text as outlines by a few
// hundred, over a few dozen rows.
inline constexpr double kMaxAntialiasedFillCells = 2e7;

// Real pictures never reach the work bounds (work_budget.h). Over the corpus of public files,
// each loaded and rendered 1920 pixels wide (korvel-render --work), the largest share of the
// load bound any file takes is 4.1 % (a WMF of 13 000 excluded clip rectangles) and the
// largest share of a rendering's 35 % (a damaged test file of 12 900 filled polygons, most
// over the whole picture; the largest of a drawing is 6.8 %).

// --- Load work -----------------------------------------------------------------------------

// Work one file's load may take, all its playback passes and nested metafiles together, in
// units of a clip figure's edge crossing (a few nanoseconds): about a second of one core.
// What would cost more than is left is not done, and playback stops there as at damage.
inline constexpr double kMaxLoadWork = double(std::int64_t(1) << 28);
// An operation of a metafile image copied into the picture, each time the image is drawn.
inline constexpr double kLoadWorkPerCopiedOp = 256;
// A point of a figure stored in the display list (its bounds found, its copy or comparison made).
inline constexpr double kLoadWorkPerStoredPoint = 2;
// A character laid out for a text record.
inline constexpr double kLoadWorkPerCharacter = 32;
// A block of a JPEG bitmap visited by one of its scans (a pass over empty blocks takes a few
// nanoseconds each; a real photograph has one to a dozen scans).
inline constexpr double kLoadWorkPerJpegBlock = 2;
// A rectangle of a region taken through a set operation (intersection, union, difference).
inline constexpr double kLoadWorkPerRegionRect = 4;

// --- Clip regions ---------------------------------------------------------------------------

// How far from the origin, in device units, a clip figure that is not a plain rectangle is made
// into a region; beyond it the figure is cut off. Qt builds such a region one row of device units
// at a time and loses memory (and time) on figures more than about 100 000 rows tall; a picture's
// device space spans 8 000 to about 30 000 units, so nothing a picture shows lies beyond.
inline constexpr int kMaxPolygonRegionExtent = 1 << 15;

// How many edge crossings (edges times the rows each spans) a clip figure may take to make into
// a region; a costlier figure stands as its bounding box. Real clip figures take well under a
// million (a curved outline of a few hundred edges over a few thousand rows); a damaged file's
// figure of millions of points zigzagging over the whole window would take 10^11 and hang, and
// its region holds a rectangle (16 bytes) for every two crossings.
inline constexpr double kMaxClipScanCrossings = double(1 << 24);

// --- Embedded bitmaps -----------------------------------------------------------------------

// A bitmap's header may claim any size; no real bitmap in a metafile is wider or taller than
// a 300 dpi scan of a metre, and a side past this is taken as damage.
constexpr int kMaxDibSide = 30000;
// The most pixels one bitmap's header may claim (160 MB as 32-bit pixels) before it is taken
// as damage; what is decoded is bounded far lower by the rules below.
constexpr qint64 kMaxDibPixels = 40'000'000;
// A run-length record of two bytes paints at most 255 pixels, so n bytes of RLE data fill at
// most 128 n pixels: a bitmap claiming more than that is mostly pixels no byte describes.
constexpr qint64 kRlePixelsPerByte = 128;
// Every bitmap may decode to this many pixels (1 MiB) whatever its data could fill: real
// bitmaps always carry data for their pixels, so only damaged ones meet this bound, and at
// 512 x 512 they still show what they are.
constexpr qint64 kMinDibPixels = 512 * 512;
// Compressed bitmaps (JPEG, PNG) fill at most this many pixels per byte of data: deflate's
// best ratio is about 1000 to 1, and a JPEG block of 64 pixels takes at least a few bits.
constexpr qint64 kCompressedPixelsPerByte = 1024;
// All bitmaps of one picture together decode to at most this many pixels (128 MiB): room for
// a 24-megapixel photograph, the largest a real slide or page carries, or fifteen full-screen
// screenshots, while a file of a thousand copies of a big bitmap stops costing memory here.
// A bitmap met after the bound is spent is not drawn.
constexpr qint64 kMaxPictureDibPixels = 32'000'000;

// --- Records ---------------------------------------------------------------------------------

// Playback stops, as at damage, after this many records. Drawing stops far earlier at the
// display list's bound; this bounds files of records that draw nothing (state changes, unknown
// records), so that the time a file takes no longer grows with its size past about a quarter
// of a second here. The largest real drawings have two to three million records.
constexpr qint64 kMaxRecords = 4'000'000;

// --- EMF+ records ------------------------------------------------------------------------------

// An object split over several records is gathered before it is read. Its pieces are bytes of
// the file, so this bound is reached only by a damaged claim of the total; the largest real
// objects are photographs of a few tens of megabytes.
constexpr qint64 kMaxEmfPlusObjectBytes = qint64(256) << 20;
// Colours of one gradient (preset colours, blend factors, a path gradient's surrounding
// colours). Drawing programs write a handful; a gradient of more than this is damage, and each
// stop costs a colour stop in the painter.
constexpr uint32_t kMaxEmfPlusGradientStops = 4096;
// A region is a tree of combined areas, read by recursion: the depth bounds the stack, and the
// node count the area operations (each can cost as much as its outlines). Regions written by
// drawing programs combine a few dozen areas at most.
constexpr int kMaxEmfPlusRegionDepth = 64;
constexpr int kMaxEmfPlusRegionNodes = 1024;
// Metafiles nested in an image are played inside the picture's playback; a picture within a
// picture within a picture is the deepest a real document makes, and the bound stops a file
// from recursing without end (each level's bytes lie inside the level above, so memory stays
// within the file's size and the display list's bound).
constexpr int kMaxNestedMetafiles = 3;
// State saves and containers kept at once; real drawings nest a few dozen, and each costs a
// clip region.
constexpr std::size_t kMaxEmfPlusSavedStates = 4096;

}  // namespace korvel::metafile
