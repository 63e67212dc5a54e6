// Fonts for the GDI subset: DejaVu Sans faces found once through fontconfig,
// sized the Win32 way, with a bounded cache of rendered CP1251 glyphs.
//
// Two faces are used: DejaVu Sans and DejaVu Sans Bold from Debian's
// fonts-dejavu-core, so that machines draw the same text; without them,
// fontconfig's best sans-serif that has the Cyrillic letters, at the same
// pixel sizes. If there is none, one line goes to stderr and text draws
// nothing; metrics are still given so layouts keep working. Depends on FreeType and fontconfig.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi_internal.h"

struct FT_FaceRec_;

// Font sizes held at once; the least recently used is dropped beyond this.
constexpr int GDI_MAX_FONT_INSTANCES = 8;

// Glyphs are cached per CP1251 byte, so a size holds at most 256 of them.
constexpr int GDI_GLYPHS_PER_FONT = 256;

struct GdiGlyph {
  bool loaded;
  int advance;  // pixels to the next glyph's origin
  int left;     // bitmap's left edge relative to the origin
  int top;      // bitmap's top row above the baseline
  int width;    // bitmap size in pixels
  int rows;
  size_t offset;  // start of the 8-bit coverage rows in GdiFontInstance::bitmaps
};

struct GdiFontMetrics {
  int height;  // cell: ascent + descent
  int ascent;
  int descent;
  int internalLeading;
  int aveCharWidth;
  int maxCharWidth;
  int weight;
};

struct GdiFontInstance {
  GdiFontRequest request;
  FT_FaceRec_* face;  // null when no face could be loaded
  GdiFontMetrics metrics;
  GdiGlyph glyphs[GDI_GLYPHS_PER_FONT];
  std::vector<uint8_t> bitmaps;
  uint64_t lastUse;
};

// Why text cannot be drawn when no font is found.
#define GDI_NO_FONT_REASON                                                           \
  "no font with Cyrillic letters was found (install the package fonts-dejavu-core, " \
  "which has DejaVu Sans)"

// True when a face was found for text; false when text will not be drawn.
bool GdiFontsFound();

// The file of the regular or bold face in use; "" when text will not be drawn.
const char* GdiFontFile(bool bold);

// The sized font for a request. Never null: without a face it carries estimated
// metrics and empty glyphs. Valid until the next call.
GdiFontInstance* GdiFontFor(const GdiFontRequest& request);

// The glyph of a CP1251 byte, rendered on first use.
const GdiGlyph& GdiFontGlyph(GdiFontInstance* font, unsigned char c);
