// Batched drawing: the fills and lines of a batching DC are recorded and
// drawn at the next flush, band by band of rows.
//
// A full repaint fills the whole buffer and then draws over it again and
// again (grid lines across every row, curves, a band); drawn in call order,
// each pass finds the buffer's lines long gone from the cache. Drawn one
// band at a time, every call that reaches into a band is replayed there,
// clipped to it, while the band is in the cache. The primitives are exact
// under any clip (a clipped line keeps its style phase, a wide line its
// shape, a hatch its alignment), so the pixels are those of drawing each
// call at once, in order.
//
// A batch that begins with an opaque fill followed by further fills and
// vertical cosmetic lines inside it (a background with a grid) gives rows
// that repeat: every row's pixels depend only on the row modulo the hatch
// and style periods. Where all of those calls cover the same rows, one
// period of rows is drawn into a template and the rest copied from it, at
// the speed of a memory copy instead of one store per grid pixel.
//
// One batch exists at a time, over one buffer. Recording for another buffer,
// and every primitive that draws at once or reads pixels, flushes first;
// GdiFlush, DeleteDC and giving back a window DC flush too. The batch keeps
// its storage from flush to flush, so a repaint allocates nothing once the
// first has sized it, and holds at most BATCH_LIMIT calls.
// Depends on gdi_internal.h.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi_internal.h"

// 1 MB of pixels: a smaller buffer stays in a core's second-level cache, and
// recording would only add work.
int64_t gdiBatchMinPixels = int64_t{1} << 18;

namespace {

// A band of rows takes about this many bytes of the buffer: well inside a
// core's second-level cache, with room for the calls replayed in it.
constexpr int BAND_BYTES = 384 * 1024;
constexpr int MIN_BAND_ROWS = 8;

// How many calls ahead of the one drawn the next is fetched.
constexpr int CALL_PREFETCH = 4;

// Calls held before the batch flushes on its own.
constexpr size_t BATCH_LIMIT = 32768;

enum BatchKind : uint8_t { BATCH_FILL, BATCH_LINE };

struct BatchCall {
  BatchKind kind;
  uint8_t bkMode;
  union {
    GdiBrush brush;  // BATCH_FILL
    GdiPen pen;      // BATCH_LINE
  };
  COLORREF bkColour;
  int originX;  // where hatches align
  int originY;
  int x0;  // BATCH_FILL: the rectangle, already clipped; BATCH_LINE: the end points
  int y0;
  int x1;
  int y1;
  RECT clip;   // the DC's clip when the call was made
  int top;     // the rows the call can touch
  int bottom;  // (exclusive)
};

// Rows in which the same leading calls of the batch apply.
struct RowSegment {
  int top;
  int bottom;
  bool repeats;  // drawn from the template
};

struct Batch {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  int top = 0;  // rows any call can touch
  int bottom = 0;
  bool replaying = false;
  std::vector<BatchCall> calls;
  std::vector<int> bandStart;  // per band, where its calls start in order
  std::vector<int> bandFill;
  std::vector<int> order;  // call indices, band after band, in call order
  std::vector<int> edges;  // rows where a leading call starts or ends
  std::vector<RowSegment> segments;
  std::vector<uint32_t> rowTemplate;  // one period of repeating rows
  GdiDc target{};                     // the buffer, as calls are replayed
  GdiDc templateTarget{};             // the template, likewise
};

// Sizes v to n elements. Storage grows with room to spare, so that the next
// paints, which need about as much, find it ready.
template <typename T>
void SizeFor(std::vector<T>& v, size_t n) {
  if (n > v.capacity()) {
    v.reserve(n + n / 2);
  }
  v.resize(n);
}

Batch& TheBatch() {
  static Batch batch;
  return batch;
}

// Starts or continues the batch over dc's buffer, flushing what was recorded
// for another buffer.
BatchCall* NewCall(GdiDc* dc, int top, int bottom) {
  Batch& b = TheBatch();
  if (!b.calls.empty() && (b.pixels != dc->pixels || b.stride != dc->stride ||
                           b.width != dc->width || b.height != dc->height)) {
    GdiFlushBatch();
  }
  if (b.calls.size() >= BATCH_LIMIT) {
    GdiFlushBatch();
  }
  if (b.calls.empty()) {
    b.pixels = dc->pixels;
    b.width = dc->width;
    b.height = dc->height;
    b.stride = dc->stride;
    b.top = top;
    b.bottom = bottom;
  } else {
    b.top = std::min(b.top, top);
    b.bottom = std::max(b.bottom, bottom);
  }
  b.calls.emplace_back();
  BatchCall* call = &b.calls.back();
  call->bkMode = static_cast<uint8_t>(dc->state.bkMode);
  call->bkColour = dc->state.bkColour;
  call->originX = dc->originX;
  call->originY = dc->originY;
  call->clip = dc->state.clip;
  call->top = top;
  call->bottom = bottom;
  return call;
}

// Draws the call into dc, rows rowTop .. rowBottom - 1 of dc only, with
// the call moved by (dx, dy): the template is the buffer moved so that its
// first row is the buffer's row -dy. Moving keeps every phase, since hatches
// align to the origin, which moves too, and styles run from the line's start.
void Replay(GdiDc& dc, const BatchCall& call, int rowTop, int rowBottom, int dx, int dy) {
  RECT clip{call.clip.left + dx, std::max<LONG>(call.clip.top + dy, rowTop), call.clip.right + dx,
            std::min<LONG>(call.clip.bottom + dy, rowBottom)};
  if (GdiRectEmpty(clip)) {
    return;
  }
  dc.state.clip = clip;
  dc.state.bkMode = call.bkMode;
  dc.state.bkColour = call.bkColour;
  dc.originX = call.originX + dx;
  dc.originY = call.originY + dy;
  if (call.kind == BATCH_FILL) {
    GdiFillDeviceRect(&dc, RECT{call.x0 + dx, call.y0 + dy, call.x1 + dx, call.y1 + dy},
                      call.brush);
  } else {
    GdiDrawDeviceLine(&dc, call.x0 + dx, call.y0 + dy, call.x1 + dx, call.y1 + dy, call.pen);
  }
}

bool OpaqueFill(const BatchCall& call) {
  return call.kind == BATCH_FILL &&
         (call.brush.style == GDI_BRUSH_SOLID ||
          (call.brush.style == GDI_BRUSH_HATCH && call.bkMode == OPAQUE));
}

bool VerticalCosmeticLine(const BatchCall& call) {
  return call.kind == BATCH_LINE && call.pen.width <= 1 && call.x0 == call.x1;
}

// How many leading calls draw rows that repeat: an opaque fill, then fills
// and vertical cosmetic lines inside its columns. Sets the rows' period.
size_t RepeatingPrefix(const Batch& b, int* period) {
  *period = 1;
  if (b.calls.empty() || !OpaqueFill(b.calls[0])) {
    return 0;
  }
  const BatchCall& ground = b.calls[0];
  size_t n = 0;
  for (; n < b.calls.size(); ++n) {
    const BatchCall& call = b.calls[n];
    if (call.kind == BATCH_FILL && call.x0 >= ground.x0 && call.x1 <= ground.x1) {
      if (call.brush.style == GDI_BRUSH_HATCH) {
        *period = std::max(*period, GDI_HATCH_PERIOD);
      }
    } else if (VerticalCosmeticLine(call) && call.x0 >= ground.x0 && call.x0 < ground.x1) {
      if (call.pen.style != PS_SOLID) {
        *period = GDI_STYLE_PERIOD;  // a multiple of the hatch period
      }
    } else {
      break;
    }
  }
  return n;
}

// Splits the leading calls' rows where any of them starts or ends. Within a
// segment the fill beneath covers every row, each call covers all rows or
// none, so each row is the row one period above it; segments of a few
// periods or more are copied from the template.
void SplitRows(Batch& b, size_t prefix, int period) {
  b.edges.clear();
  for (size_t i = 0; i < prefix; ++i) {
    b.edges.push_back(b.calls[i].top);
    b.edges.push_back(b.calls[i].bottom);
  }
  std::sort(b.edges.begin(), b.edges.end());
  b.edges.erase(std::unique(b.edges.begin(), b.edges.end()), b.edges.end());
  b.segments.clear();
  const BatchCall& ground = b.calls[0];
  for (size_t k = 0; k + 1 < b.edges.size(); ++k) {
    RowSegment segment{b.edges[k], b.edges[k + 1], false};
    segment.repeats = segment.top >= ground.top && segment.bottom <= ground.bottom &&
                      segment.bottom - segment.top >= 3 * period;
    b.segments.push_back(segment);
  }
}

// Draws the first period of the segment's rows into the template.
void DrawTemplate(Batch& b, size_t prefix, int period, const RowSegment& segment) {
  const BatchCall& ground = b.calls[0];
  int width = ground.x1 - ground.x0;
  SizeFor(b.rowTemplate, static_cast<size_t>(width) * static_cast<size_t>(period));
  GdiDc& dc = b.templateTarget;
  dc.pixels = b.rowTemplate.data();
  dc.width = width;
  dc.height = period;
  dc.stride = width;
  for (size_t i = 0; i < prefix; ++i) {
    Replay(dc, b.calls[i], 0, period, -ground.x0, -segment.top);
  }
}

// Rows top .. bottom - 1 of the segment, from the leading calls.
void DrawSegmentRows(Batch& b, size_t prefix, int period, const RowSegment& segment, int top,
                     int bottom) {
  if (!segment.repeats) {
    for (size_t i = 0; i < prefix; ++i) {
      Replay(b.target, b.calls[i], top, bottom, 0, 0);
    }
    return;
  }
  const BatchCall& ground = b.calls[0];
  size_t width = static_cast<size_t>(ground.x1 - ground.x0);
  // Over whole rows of an unpadded buffer the template's rows follow one
  // another as the buffer's do: a copy spans as many rows as it can.
  bool wholeRows = width == static_cast<size_t>(b.stride);
  for (int y = top; y < bottom;) {
    int row = (y - segment.top) % period;
    int rows = wholeRows ? std::min(period - row, bottom - y) : 1;
    std::memcpy(b.pixels + static_cast<ptrdiff_t>(y) * b.stride + ground.x0,
                b.rowTemplate.data() + static_cast<size_t>(row) * width,
                width * static_cast<size_t>(rows) * sizeof(uint32_t));
    y += rows;
  }
}

// Puts calls from `first` on into the bands their rows reach, in call order.
void SortIntoBands(Batch& b, size_t first, int bandShift, int bands) {
  SizeFor(b.bandStart, static_cast<size_t>(bands) + 1);
  std::fill(b.bandStart.begin(), b.bandStart.end(), 0);
  for (size_t i = first; i < b.calls.size(); ++i) {
    const BatchCall& call = b.calls[i];
    int last = (call.bottom - 1 - b.top) >> bandShift;
    for (int k = (call.top - b.top) >> bandShift; k <= last; ++k) {
      ++b.bandStart[static_cast<size_t>(k) + 1];
    }
  }
  for (int k = 0; k < bands; ++k) {
    b.bandStart[static_cast<size_t>(k) + 1] += b.bandStart[static_cast<size_t>(k)];
  }
  SizeFor(b.bandFill, b.bandStart.size());
  std::copy(b.bandStart.begin(), b.bandStart.end(), b.bandFill.begin());
  SizeFor(b.order, static_cast<size_t>(b.bandStart[static_cast<size_t>(bands)]));
  for (size_t i = first; i < b.calls.size(); ++i) {
    const BatchCall& call = b.calls[i];
    int last = (call.bottom - 1 - b.top) >> bandShift;
    for (int k = (call.top - b.top) >> bandShift; k <= last; ++k) {
      b.order[static_cast<size_t>(b.bandFill[static_cast<size_t>(k)]++)] = static_cast<int>(i);
    }
  }
}

}  // namespace

void GdiRecordFill(GdiDc* dc, const RECT& deviceRect, const GdiBrush& brush) {
  RECT r = GdiIntersect(deviceRect, dc->state.clip);
  if (GdiRectEmpty(r) || brush.style == GDI_BRUSH_NULL) {
    return;
  }
  BatchCall* call = NewCall(dc, r.top, r.bottom);
  call->kind = BATCH_FILL;
  call->brush = brush;
  call->x0 = r.left;
  call->y0 = r.top;
  call->x1 = r.right;
  call->y1 = r.bottom;
  call->clip = r;
}

void GdiRecordLine(GdiDc* dc, int x0, int y0, int x1, int y1, const GdiPen& pen) {
  const RECT& c = dc->state.clip;
  int64_t left;
  int64_t right;
  int64_t top;
  int64_t bottom;
  if (pen.width <= 1 && x0 == x1) {
    // A vertical cosmetic line: exactly the rows it paints, its end point
    // left out, so that its rows can be told from the rows of others.
    left = x0;
    right = int64_t{x0} + 1;
    top = y1 >= y0 ? y0 : int64_t{y1} + 1;
    bottom = y1 >= y0 ? y1 : int64_t{y0} + 1;
  } else {
    // A wide pen paints within its width of the end points; a cosmetic one
    // only between them.
    int64_t reach = pen.width > 1 ? pen.width : 0;
    left = int64_t{std::min(x0, x1)} - reach;
    right = int64_t{std::max(x0, x1)} + reach + 1;
    top = int64_t{std::min(y0, y1)} - reach;
    bottom = int64_t{std::max(y0, y1)} + reach + 1;
  }
  left = std::max<int64_t>(left, c.left);
  right = std::min<int64_t>(right, c.right);
  top = std::max<int64_t>(top, c.top);
  bottom = std::min<int64_t>(bottom, c.bottom);
  if (left >= right || top >= bottom) {
    return;
  }
  BatchCall* call = NewCall(dc, static_cast<int>(top), static_cast<int>(bottom));
  call->kind = BATCH_LINE;
  call->pen = pen;
  call->x0 = x0;
  call->y0 = y0;
  call->x1 = x1;
  call->y1 = y1;
}

void GdiFlushBatch() {
  Batch& b = TheBatch();
  if (b.calls.empty() || b.replaying) {
    return;
  }
  b.replaying = true;
  GdiDc& dc = b.target;
  dc.pixels = b.pixels;
  dc.width = b.width;
  dc.height = b.height;
  dc.stride = b.stride;
  int period = 1;
  size_t prefix = RepeatingPrefix(b, &period);
  if (prefix < 2) {
    prefix = 0;  // a lone fill gains nothing from a template
  }
  SplitRows(b, prefix, period);
  // Bands are a power of two rows high, so that finding a call's bands
  // takes shifts, not divisions.
  int bandShift = 0;
  while ((2 << bandShift) * std::max(1, b.width) * 4 <= BAND_BYTES ||
         (1 << bandShift) < MIN_BAND_ROWS) {
    ++bandShift;
  }
  int bandRows = 1 << bandShift;
  int bands = (b.bottom - b.top + bandRows - 1) >> bandShift;
  SortIntoBands(b, prefix, bandShift, bands);
  size_t segment = 0;
  const RowSegment* drawn = nullptr;  // the segment the template holds
  for (int k = 0; k < bands; ++k) {
    int bandTop = b.top + k * bandRows;
    int bandBottom = std::min(bandTop + bandRows, b.bottom);
    while (segment < b.segments.size() && b.segments[segment].bottom <= bandTop) {
      ++segment;
    }
    for (size_t g = segment; g < b.segments.size() && b.segments[g].top < bandBottom; ++g) {
      const RowSegment& rows = b.segments[g];
      if (rows.repeats && drawn != &rows) {
        DrawTemplate(b, prefix, period, rows);
        drawn = &rows;
      }
      DrawSegmentRows(b, prefix, period, rows, std::max(rows.top, bandTop),
                      std::min(rows.bottom, bandBottom));
    }
    const int* order = b.order.data();
    int end = b.bandStart[static_cast<size_t>(k) + 1];
    for (int j = b.bandStart[static_cast<size_t>(k)]; j < end; ++j) {
      // The calls of a band lie apart in memory: ask for one a few ahead.
      if (j + CALL_PREFETCH < end) {
        __builtin_prefetch(&b.calls[static_cast<size_t>(order[j + CALL_PREFETCH])]);
      }
      Replay(dc, b.calls[static_cast<size_t>(order[j])], bandTop, bandBottom, 0, 0);
    }
  }
  b.calls.clear();
  b.replaying = false;
}

BOOL GdiFlush() {
  GdiFlushBatch();
  return TRUE;
}
