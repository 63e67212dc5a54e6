// Text output: TextOutA, ExtTextOutA, DrawTextA, GetTextExtentPoint32A and
// GetTextMetricsA, over the fonts of font.h.
//
// Text is CP1251 bytes; glyphs are grey coverage blended over the surface in
// the text colour. In OPAQUE mode the text cell (advance width by tmHeight) is
// first filled with the background colour. DrawTextA lays lines out top down
// from the rectangle and clips to it unless DT_NOCLIP. Only the flags listed
// in api/gdi.h are honoured; others are ignored. Depends on font.h.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "font.h"
#include "gdi_internal.h"

namespace {

// Tab stops of DrawTextA with DT_EXPANDTABS, in average character widths.
constexpr int TAB_STOP_CHARS = 8;

constexpr std::string_view ELLIPSIS = "...";

uint32_t Blend(uint32_t dst, uint32_t src, unsigned coverage) {
  if (coverage >= 255) {
    return src;
  }
  unsigned inverse = 255 - coverage;
  unsigned r = (((src >> 16) & 0xff) * coverage + ((dst >> 16) & 0xff) * inverse + 127) / 255;
  unsigned g = (((src >> 8) & 0xff) * coverage + ((dst >> 8) & 0xff) * inverse + 127) / 255;
  unsigned b = ((src & 0xff) * coverage + (dst & 0xff) * inverse + 127) / 255;
  return (r << 16) | (g << 8) | b;
}

int Advance(GdiFontInstance* font, unsigned char c) {
  return GdiFontGlyph(font, c).advance;
}

int64_t RunWidth(GdiFontInstance* font, std::string_view text) {
  int64_t width = 0;
  for (char c : text) {
    width += Advance(font, static_cast<unsigned char>(c));
  }
  return width;
}

bool InCoordRange(int64_t v) {
  return v >= -GDI_MAX_COORD && v <= GDI_MAX_COORD;
}

void BlitGlyph(GdiDc* dc, GdiFontInstance* font, const GdiGlyph& glyph, int64_t originX,
               int64_t baseline, const RECT& clip, uint32_t colour) {
  int64_t left = originX + glyph.left;
  int64_t top = baseline - glyph.top;
  int64_t x0 = std::max<int64_t>(left, clip.left);
  int64_t x1 = std::min<int64_t>(left + glyph.width, clip.right);
  int64_t y0 = std::max<int64_t>(top, clip.top);
  int64_t y1 = std::min<int64_t>(top + glyph.rows, clip.bottom);
  for (int64_t y = y0; y < y1; ++y) {
    const uint8_t* coverage =
        font->bitmaps.data() + glyph.offset + (y - top) * glyph.width + (x0 - left);
    uint32_t* row = dc->pixels + y * dc->stride;
    for (int64_t x = x0; x < x1; ++x, ++coverage) {
      if (*coverage != 0) {
        row[x] = Blend(row[x], colour, *coverage);
      }
    }
  }
}

// Draws text with its cell's top-left corner at the device point (x, y),
// clipped to clip (device). advances, when given, replaces each glyph's own
// advance. underline is the index of a character to underline, or -1.
// Returns the width drawn.
int64_t DrawRun(GdiDc* dc, GdiFontInstance* font, int64_t x, int64_t y, std::string_view text,
                const RECT& clip, const INT* advances, bool fillCell, int underline) {
  GdiFlushBatch();  // glyphs blend with what lies beneath
  const GdiFontMetrics& m = font->metrics;
  int64_t width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    width += advances != nullptr ? advances[i] : Advance(font, static_cast<unsigned char>(text[i]));
  }
  if (GdiRectEmpty(clip) || !InCoordRange(x) || !InCoordRange(y) || !InCoordRange(x + width)) {
    return width;
  }
  if (fillCell) {
    RECT cell{static_cast<LONG>(std::min(x, x + width)), static_cast<LONG>(y),
              static_cast<LONG>(std::max(x, x + width)), static_cast<LONG>(y + m.height)};
    GdiSolidDeviceRect(dc, GdiIntersect(cell, clip), GdiPixelFromColour(dc->state.bkColour));
  }
  uint32_t colour = GdiPixelFromColour(dc->state.textColour);
  int64_t baseline = y + m.ascent;
  int64_t penX = x;
  for (size_t i = 0; i < text.size(); ++i) {
    const GdiGlyph& glyph = GdiFontGlyph(font, static_cast<unsigned char>(text[i]));
    int advance = advances != nullptr ? advances[i] : glyph.advance;
    // Glyphs never reach outside their cell's rows, which keeps each line of
    // a DrawTextA block from painting over its neighbours.
    RECT cellClip = clip;
    cellClip.top = std::max<LONG>(cellClip.top, static_cast<LONG>(y));
    cellClip.bottom = std::min<LONG>(cellClip.bottom, static_cast<LONG>(y + m.height));
    if (glyph.width > 0 && !GdiRectEmpty(cellClip)) {
      BlitGlyph(dc, font, glyph, penX, baseline, cellClip, colour);
    }
    if (static_cast<int>(i) == underline && advance > 0) {
      int64_t lineY = baseline + (m.descent > 1 ? 1 : 0);
      RECT line{static_cast<LONG>(penX), static_cast<LONG>(lineY),
                static_cast<LONG>(penX + advance), static_cast<LONG>(lineY + 1)};
      GdiSolidDeviceRect(dc, GdiIntersect(line, clip), colour);
    }
    penX += advance;
  }
  return width;
}

GdiFontInstance* DcFont(GdiDc* dc) {
  return GdiFontFor(dc->state.font->font);
}

// A DrawTextA line: a piece of the layout's text.
struct TextLine {
  size_t start;
  size_t length;
  int underline;  // index in the line, or -1
};

// DrawTextA's working storage, kept from call to call so that drawing the
// same texts again allocates nothing: the text with its prefix characters
// resolved (and, after it, the lines cut with an ellipsis), and its lines.
// Storage beyond LAYOUT_KEEP_CHARS is given back after the call.
struct Layout {
  std::string text;
  std::vector<TextLine> lines;

  std::string_view Text(const TextLine& line) const {
    return std::string_view(text).substr(line.start, line.length);
  }
};

constexpr size_t LAYOUT_KEEP_CHARS = 64 * 1024;

Layout layout;

int TabWidth(GdiFontInstance* font) {
  int w = font->metrics.aveCharWidth * TAB_STOP_CHARS;
  return w > 0 ? w : 1;
}

// The pen position after c, for a line whose tab stops count from its start.
int64_t NextPenX(GdiFontInstance* font, int64_t penX, unsigned char c, bool expandTabs) {
  if (c == '\t' && expandTabs) {
    int tab = TabWidth(font);
    return (penX / tab + 1) * tab;
  }
  return penX + Advance(font, c);
}

// Width of a DrawTextA line.
int64_t LineWidth(GdiFontInstance* font, std::string_view text, bool expandTabs) {
  int64_t width = 0;
  for (char c : text) {
    width = NextPenX(font, width, static_cast<unsigned char>(c), expandTabs);
  }
  return width;
}

// Splits a line into pieces no wider than maxWidth, between words where it
// can and inside a word only when the word alone is too wide; adds them to
// the layout's lines.
void BreakLine(GdiFontInstance* font, const TextLine& line, int64_t maxWidth, bool expandTabs) {
  const std::string_view s = layout.Text(line);
  size_t pos = 0;
  do {
    size_t i = pos;
    size_t lastSpace = std::string_view::npos;
    int64_t width = 0;
    while (i < s.size()) {
      int64_t next = NextPenX(font, width, static_cast<unsigned char>(s[i]), expandTabs);
      if (next > maxWidth && i > pos) {
        break;
      }
      width = next;
      if (s[i] == ' ') {
        lastSpace = i;
      }
      ++i;
    }
    size_t end = i;
    size_t next = i;
    if (i < s.size()) {
      if (s[i] == ' ') {
        end = i;
        next = i;
      } else if (lastSpace != std::string_view::npos && lastSpace > pos) {
        end = lastSpace;
        next = lastSpace;
      }
      while (next < s.size() && s[next] == ' ') {
        ++next;
      }
    }
    while (end > pos && s[end - 1] == ' ') {
      --end;
    }
    int underline =
        line.underline >= static_cast<int>(pos) && line.underline < static_cast<int>(end)
            ? line.underline - static_cast<int>(pos)
            : -1;
    layout.lines.push_back(TextLine{line.start + pos, end - pos, underline});
    pos = next;
  } while (pos < s.size());
}

// Cuts a line to fit maxWidth with "..." at its end. The cut line is copied
// to the end of the layout's text, so lines stay pieces of it.
void AddEllipsis(GdiFontInstance* font, TextLine* line, int64_t maxWidth, bool expandTabs) {
  const std::string_view s = layout.Text(*line);
  if (LineWidth(font, s, expandTabs) <= maxWidth) {
    return;
  }
  int64_t ellipsisWidth = RunWidth(font, ELLIPSIS);
  size_t keep = 0;
  int64_t width = 0;
  while (keep < s.size()) {
    int64_t next = NextPenX(font, width, static_cast<unsigned char>(s[keep]), expandTabs);
    if (next + ellipsisWidth > maxWidth) {
      break;
    }
    width = next;
    ++keep;
  }
  size_t start = layout.text.size();
  layout.text.append(layout.text, line->start, keep);
  layout.text.append(ELLIPSIS);
  line->start = start;
  line->length = keep + ELLIPSIS.size();
  if (line->underline >= static_cast<int>(keep)) {
    line->underline = -1;
  }
}

// Draws one DrawTextA line at device (x, y), segment by segment between tabs.
void DrawLine(GdiDc* dc, GdiFontInstance* font, int64_t x, int64_t y, const TextLine& line,
              bool expandTabs, const RECT& clip) {
  const std::string_view s = layout.Text(line);
  if (dc->state.bkMode == OPAQUE && InCoordRange(x) && InCoordRange(y)) {
    int64_t width = std::min<int64_t>(LineWidth(font, s, expandTabs), GDI_MAX_COORD);
    RECT cell{static_cast<LONG>(x), static_cast<LONG>(y),
              static_cast<LONG>(std::min<int64_t>(x + width, GDI_MAX_COORD)),
              static_cast<LONG>(y + font->metrics.height)};
    GdiSolidDeviceRect(dc, GdiIntersect(cell, clip), GdiPixelFromColour(dc->state.bkColour));
  }
  int64_t penX = 0;
  size_t start = 0;
  while (start <= s.size()) {
    size_t tab = expandTabs ? s.find('\t', start) : std::string_view::npos;
    size_t end = tab == std::string_view::npos ? s.size() : tab;
    int underline =
        line.underline >= static_cast<int>(start) && line.underline < static_cast<int>(end)
            ? line.underline - static_cast<int>(start)
            : -1;
    penX += DrawRun(dc, font, x + penX, y, s.substr(start, end - start), clip, nullptr, false,
                    underline);
    if (tab == std::string_view::npos) {
      break;
    }
    int tabWidth = TabWidth(font);
    penX = (penX / tabWidth + 1) * tabWidth;
    start = tab + 1;
  }
}

// DrawTextA's layout into the shared storage: the prefix characters
// resolved, then the lines, broken at line ends (unless DT_SINGLELINE),
// wrapped at words to width (with DT_WORDBREAK) and cut with an ellipsis
// (DT_END_ELLIPSIS).
void LayOutLines(GdiFontInstance* font, std::string_view source, UINT format, int64_t rectWidth) {
  const bool singleLine = (format & DT_SINGLELINE) != 0;
  const bool expandTabs = (format & DT_EXPANDTABS) != 0;

  // "&x" underlines x and "&&" is a plain "&", unless DT_NOPREFIX.
  std::string& text = layout.text;
  text.clear();
  layout.lines.clear();
  int underline = -1;
  for (size_t i = 0; i < source.size(); ++i) {
    char c = source[i];
    if (c == '&' && (format & DT_NOPREFIX) == 0) {
      if (i + 1 < source.size() && source[i + 1] == '&') {
        text.push_back('&');
        ++i;
      } else if (i + 1 < source.size() && underline < 0) {
        underline = static_cast<int>(text.size());
      }
      continue;
    }
    text.push_back(c);
  }

  const size_t textSize = text.size();
  size_t start = 0;
  for (;;) {
    size_t end = singleLine ? std::string::npos : text.find_first_of("\r\n", start);
    size_t stop = end == std::string::npos ? textSize : end;
    TextLine line{start, stop - start,
                  underline >= static_cast<int>(start) && underline < static_cast<int>(stop)
                      ? underline - static_cast<int>(start)
                      : -1};
    if ((format & DT_WORDBREAK) && !singleLine) {
      BreakLine(font, line, rectWidth, expandTabs);
    } else {
      layout.lines.push_back(line);
    }
    if (end == std::string::npos) {
      break;
    }
    start = end + ((text[end] == '\r' && end + 1 < textSize && text[end + 1] == '\n') ? 2 : 1);
  }
  if (format & DT_END_ELLIPSIS) {
    for (TextLine& line : layout.lines) {
      AddEllipsis(font, &line, rectWidth, expandTabs);
    }
  }
}

// Gives back layout storage that one exceptionally long text made grow.
void TrimLayout() {
  if (layout.text.capacity() > LAYOUT_KEEP_CHARS) {
    std::string().swap(layout.text);
  }
  if (layout.lines.capacity() * sizeof(TextLine) > LAYOUT_KEEP_CHARS) {
    std::vector<TextLine>().swap(layout.lines);
  }
}

// DrawTextA's painting: the laid-out lines placed in rect as format aligns
// them, clipped to it unless DT_NOCLIP. Returns the top of the first line.
int64_t PaintLines(GdiDc* dc, GdiFontInstance* font, const RECT& rect, UINT format) {
  const int lineHeight = font->metrics.height;
  const bool singleLine = (format & DT_SINGLELINE) != 0;
  const bool expandTabs = (format & DT_EXPANDTABS) != 0;
  const int64_t rectWidth = int64_t{rect.right} - rect.left;
  int64_t top = rect.top;
  if (singleLine && (format & DT_VCENTER)) {
    top = rect.top + (int64_t{rect.bottom} - rect.top - lineHeight) / 2;
  } else if (singleLine && (format & DT_BOTTOM)) {
    top = int64_t{rect.bottom} - lineHeight;
  }
  RECT clip = dc->state.clip;
  if ((format & DT_NOCLIP) == 0) {
    clip = GdiIntersect(clip, GdiToDevice(dc, rect.left, rect.top, rect.right, rect.bottom));
  }
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    int64_t width = LineWidth(font, layout.Text(line), expandTabs);
    int64_t x = rect.left;
    if (format & DT_CENTER) {
      x = rect.left + (rectWidth - width) / 2;
    } else if (format & DT_RIGHT) {
      x = rect.right - width;
    }
    int64_t y = top + static_cast<int64_t>(i) * lineHeight;
    DrawLine(dc, font, x + dc->originX, y + dc->originY, line, expandTabs, clip);
  }
  return top;
}

}  // namespace

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr || c < 0 || (lpString == nullptr && c > 0)) {
    return FALSE;
  }
  GdiFontInstance* font = DcFont(dc);
  DrawRun(dc, font, int64_t{x} + dc->originX, int64_t{y} + dc->originY,
          std::string_view(lpString, static_cast<size_t>(c)), dc->state.clip, nullptr,
          dc->state.bkMode == OPAQUE, -1);
  return TRUE;
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                 const INT* lpDx) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr || (lpString == nullptr && c > 0)) {
    return FALSE;
  }
  RECT clip = dc->state.clip;
  if (lprect != nullptr) {
    RECT r = GdiToDevice(dc, lprect->left, lprect->top, lprect->right, lprect->bottom);
    if (options & ETO_OPAQUE) {
      GdiSolidDeviceRect(dc, r, GdiPixelFromColour(dc->state.bkColour));
    }
    if (options & ETO_CLIPPED) {
      clip = GdiIntersect(clip, r);
    }
  }
  if (c == 0) {
    return TRUE;
  }
  GdiFontInstance* font = DcFont(dc);
  DrawRun(dc, font, int64_t{x} + dc->originX, int64_t{y} + dc->originY,
          std::string_view(lpString, c), clip, lpDx, dc->state.bkMode == OPAQUE, -1);
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr || psizl == nullptr || c < 0 || (lpString == nullptr && c > 0)) {
    return FALSE;
  }
  GdiFontInstance* font = DcFont(dc);
  int64_t width = RunWidth(font, std::string_view(lpString, static_cast<size_t>(c)));
  psizl->cx = static_cast<LONG>(std::min<int64_t>(width, GDI_MAX_COORD));
  psizl->cy = font->metrics.height;
  return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr || lptm == nullptr) {
    return FALSE;
  }
  const GdiFontMetrics& m = DcFont(dc)->metrics;
  TEXTMETRICA tm{};
  tm.tmHeight = m.height;
  tm.tmAscent = m.ascent;
  tm.tmDescent = m.descent;
  tm.tmInternalLeading = m.internalLeading;
  tm.tmExternalLeading = 0;
  tm.tmAveCharWidth = m.aveCharWidth;
  tm.tmMaxCharWidth = m.maxCharWidth;
  tm.tmWeight = m.weight;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xff;
  tm.tmDefaultChar = '?';
  tm.tmBreakChar = ' ';
  // Variable pitch, vector and TrueType bits, and the sans-serif family.
  tm.tmPitchAndFamily = 0x01 | 0x02 | 0x04 | FF_SWISS;
  tm.tmCharSet = RUSSIAN_CHARSET;
  *lptm = tm;
  return TRUE;
}

int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  if (dc == nullptr || lprc == nullptr || (lpchText == nullptr && cchText != 0)) {
    return 0;
  }
  size_t length = cchText < 0 ? std::strlen(lpchText) : static_cast<size_t>(cchText);
  std::string_view source(lpchText == nullptr ? "" : lpchText, length);
  GdiFontInstance* font = DcFont(dc);
  LayOutLines(font, source, format, int64_t{lprc->right} - lprc->left);
  int64_t textHeight = int64_t{font->metrics.height} * static_cast<int64_t>(layout.lines.size());
  if (format & DT_CALCRECT) {
    int64_t widest = 0;
    for (const TextLine& line : layout.lines) {
      widest = std::max(widest, LineWidth(font, layout.Text(line), (format & DT_EXPANDTABS) != 0));
    }
    TrimLayout();
    lprc->right = static_cast<LONG>(std::min<int64_t>(lprc->left + widest, GDI_MAX_COORD));
    lprc->bottom = static_cast<LONG>(std::min<int64_t>(lprc->top + textHeight, GDI_MAX_COORD));
    return static_cast<int>(std::min<int64_t>(textHeight, GDI_MAX_COORD));
  }
  int64_t top = PaintLines(dc, font, *lprc, format);
  TrimLayout();
  int64_t result = ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
                       ? top + textHeight - lprc->top
                       : textHeight;
  return static_cast<int>(std::clamp<int64_t>(result, -GDI_MAX_COORD, GDI_MAX_COORD));
}
