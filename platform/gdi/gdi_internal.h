// Shared inside platform/gdi/ only: the records behind HDC and HGDIOBJ, and
// the raster helpers the primitives are built on.
//
// Every primitive follows the same order: return early on nothing to do, map
// logical to device coordinates, intersect with the DC's clip, then write
// pixels through the span helpers here. Single-threaded, like the program.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api/gdi.h"
#include "api/types.h"
#include "gdi/rect.h"

// GDI limits coordinates to 27 bits; beyond that a primitive draws nothing.
// Keeping to it lets the line code use 64-bit arithmetic without overflow.
constexpr int GDI_MAX_COORD = (1 << 27) - 1;

// SaveDC levels a DC can hold at once.
constexpr int GDI_MAX_SAVED_STATES = 64;

// Pens wider than this draw at this width.
constexpr int GDI_MAX_PEN_WIDTH = 256;

// Font heights beyond this many pixels either way are clamped to it.
constexpr int GDI_MAX_FONT_HEIGHT = 1024;

// Hatch brushes repeat every this many pixels in each direction.
constexpr int GDI_HATCH_PERIOD = 8;

// Styled cosmetic pens repeat every this many pixels along a line.
constexpr int GDI_STYLE_PERIOD = 24;

enum GdiObjectKind : uint8_t { GDI_KIND_PEN = 1, GDI_KIND_BRUSH = 2, GDI_KIND_FONT = 3 };

enum GdiBrushStyle : uint8_t { GDI_BRUSH_SOLID, GDI_BRUSH_HATCH, GDI_BRUSH_NULL };

struct GdiPen {
  int style;       // PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT or PS_NULL
  int width;       // 0 and 1 are cosmetic one-pixel pens
  uint32_t pixel;  // device colour 0x00RRGGBB
};

struct GdiBrush {
  GdiBrushStyle style;
  int hatch;  // HS_xxx when style is GDI_BRUSH_HATCH
  uint32_t pixel;
};

struct GdiFontRequest {
  int height;  // Win32 meaning: < 0 character height, > 0 cell height, 0 default
  bool bold;
  int em;  // glyph size in pixels inside a positive-height cell; 0 = fill the cell
  // Glyphs narrowed to CONDENSED_NUMERATOR / CONDENSED_DENOMINATOR of their
  // width: the stand-in for Windows' narrow dialog faces.
  bool condensed;
};

// DejaVu Sans is about a fifth wider than the bitmap face Windows dialogs
// were laid out with; at 9/11 of its width the dialog labels fit their
// template boxes and the average letter is 6 pixels wide at 8 points, which
// is what the dialog base units assume.
constexpr int CONDENSED_NUMERATOR = 9;
constexpr int CONDENSED_DENOMINATOR = 11;

struct GdiObject {
  GdiObjectKind kind;
  bool stock;
  GdiPen pen;
  GdiBrush brush;
  GdiFontRequest font;
};

// Everything SaveDC saves.
struct GdiDcState {
  GdiObject* pen;
  GdiObject* brush;
  GdiObject* font;
  COLORREF textColour;
  COLORREF bkColour;
  int bkMode;
  POINT current;  // logical
  RECT clip;      // device coordinates, always inside the surface, may be empty
};

struct GdiDc {
  uint32_t* pixels;
  int width;
  int height;
  int stride;
  int originX;  // device position of logical (0,0)
  int originY;
  GdiDcState state;
  GdiDcState saved[GDI_MAX_SAVED_STATES];
  int savedCount;
  bool batched;  // fills and lines are recorded, drawn at the next flush
};

// Handle checks: null for a handle that is not live.
GdiDc* GdiDcFromHandle(HDC hdc);
GdiObject* GdiObjectFromHandle(HGDIOBJ h);

// DCs created and not yet deleted.
int GdiLiveDcCount();

// The default DC state (stock pen, brush and font) with the given clip.
GdiDcState GdiDefaultState(const RECT& clip);

// True when any DC has the object selected, now or in a saved state.
bool GdiObjectInUse(const GdiObject* object);

inline uint32_t GdiPixelFromColour(COLORREF c) {
  return ((c & 0xffu) << 16) | (c & 0xff00u) | ((c >> 16) & 0xffu);
}

inline COLORREF GdiColourFromPixel(uint32_t p) {
  return ((p & 0xffu) << 16) | (p & 0xff00u) | ((p >> 16) & 0xffu);
}

// Logical rectangle to device, saturating instead of overflowing.
RECT GdiToDevice(const GdiDc* dc, int left, int top, int right, int bottom);

// Resolves FillRect's brush argument: a brush handle or a system colour
// index + 1. False for anything else.
bool GdiResolveBrush(HBRUSH hbr, GdiBrush* out);

// The fast paths (whole-block and memset fills, unclipped line shapes, the
// straight cosmetic lines, the hatch rows) are on unless a test turns them
// off to compare them with the general paths, which must give the same
// pixels.
extern bool gdiFastPaths;

// Sets n pixels from p on to pixel, at the speed of memory for long runs.
void GdiFillPixels(uint32_t* p, size_t n, uint32_t pixel);

// Raster helpers. Rectangles are in device coordinates and get clipped here.
void GdiFillDeviceRect(GdiDc* dc, const RECT& deviceRect, const GdiBrush& brush);
void GdiSolidDeviceRect(GdiDc* dc, const RECT& deviceRect, uint32_t pixel);
void GdiInvertDeviceRect(GdiDc* dc, const RECT& deviceRect);

// FillRect's and Rectangle's fill: recorded on a batching DC, drawn at once
// on any other.
void GdiPaintDeviceRect(GdiDc* dc, const RECT& deviceRect, const GdiBrush& brush);

// Draws a line between device points with the pen at once (lines.cpp).
void GdiDrawDeviceLine(GdiDc* dc, int x0, int y0, int x1, int y1, const GdiPen& pen);

// Batched drawing (batch.cpp). A batching DC records its fills and lines;
// GdiFlushBatch draws everything recorded, in the order it was recorded, one
// band of rows at a time, so that each band is filled, ruled and stroked
// while it is in the cache and goes to memory once. Every primitive that
// draws at once, or reads pixels, flushes first, so the pixels are always
// those of drawing in order.
//
// A buffer that fits in the cache gains nothing from bands: a batching DC
// records only over a buffer of gdiBatchMinPixels pixels or more (tests set
// it to 0 to batch on small surfaces too).
extern int64_t gdiBatchMinPixels;
inline bool GdiBatching(const GdiDc* dc) {
  return dc->batched && gdiFastPaths && int64_t{dc->height} * dc->stride >= gdiBatchMinPixels;
}
void GdiRecordFill(GdiDc* dc, const RECT& deviceRect, const GdiBrush& brush);
void GdiRecordLine(GdiDc* dc, int x0, int y0, int x1, int y1, const GdiPen& pen);
void GdiFlushBatch();
