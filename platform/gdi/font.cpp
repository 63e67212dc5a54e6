// Font lookup (fontconfig, once per process), sizing and glyph rendering
// (FreeType, 8-bit grey coverage) behind font.h.
//
// The faces are DejaVu Sans and DejaVu Sans Bold. Where Debian's
// fonts-dejavu-core puts them and fontconfig is left to its system
// configuration, they are taken from there directly: fontconfig's own start
// (reading its configuration and scanning or loading its cache) is the
// dearest step on the way to the first frame. Otherwise fontconfig is asked,
// for DejaVu Sans and failing that for its best sans-serif for Russian,
// provided it really has the Cyrillic letters (fontconfig substitutes rather
// than fails). The fontconfig library itself is loaded only then (dlopen), so
// that a start that does not need it does not pay for mapping and linking it.
//
// Sizes follow Win32: a negative height is the character (em) height in
// pixels, a positive one the cell height (ascent + descent, taken from the
// face's Windows ascent and descent), so the system font's cell is 16 pixels
// as on Windows. Depends on FreeType, fontconfig (at run time), cp1251.h.
#include "font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

#include "cp1251.h"

namespace {

constexpr const char* FACE_FAMILY = "DejaVu Sans";

struct FontLibrary {
  bool initialised;
  bool available;
  FT_Library library;
  std::string regularPath;
  std::string boldPath;
  GdiFontInstance* instances[GDI_MAX_FONT_INSTANCES];
  uint64_t useCounter;
};

FontLibrary fonts;

// The fontconfig calls the lookup makes, from the library loaded at run time.
struct Fontconfig {
  decltype(&FcInitLoadConfigAndFonts) initLoadConfigAndFonts;
  decltype(&FcConfigDestroy) configDestroy;
  decltype(&FcConfigSubstitute) configSubstitute;
  decltype(&FcDefaultSubstitute) defaultSubstitute;
  decltype(&FcFontMatch) fontMatch;
  decltype(&FcPatternCreate) patternCreate;
  decltype(&FcPatternDestroy) patternDestroy;
  decltype(&FcPatternAddString) patternAddString;
  decltype(&FcPatternAddInteger) patternAddInteger;
  decltype(&FcPatternAddLangSet) patternAddLangSet;
  decltype(&FcPatternGetString) patternGetString;
  decltype(&FcPatternGetInteger) patternGetInteger;
  decltype(&FcPatternGetCharSet) patternGetCharSet;
  decltype(&FcCharSetHasChar) charSetHasChar;
  decltype(&FcLangSetCreate) langSetCreate;
  decltype(&FcLangSetAdd) langSetAdd;
  decltype(&FcLangSetDestroy) langSetDestroy;
};

Fontconfig fc;

constexpr const char* FONTCONFIG_LIBRARY = "libfontconfig.so.1";

template <typename F>
bool Resolve(void* library, const char* name, F* function) {
  *function = reinterpret_cast<F>(dlsym(library, name));
  return *function != nullptr;
}

// Loads fontconfig and fills fc; false, with a line on stderr, when the
// library or one of its calls is missing. The library stays loaded.
bool LoadFontconfig() {
  void* library = dlopen(FONTCONFIG_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    std::fprintf(stderr, "kadenzo: cannot load %s: %s\n", FONTCONFIG_LIBRARY,
                 why != nullptr ? why : "no reason given");
    return false;
  }
  if (!Resolve(library, "FcInitLoadConfigAndFonts", &fc.initLoadConfigAndFonts) ||
      !Resolve(library, "FcConfigDestroy", &fc.configDestroy) ||
      !Resolve(library, "FcConfigSubstitute", &fc.configSubstitute) ||
      !Resolve(library, "FcDefaultSubstitute", &fc.defaultSubstitute) ||
      !Resolve(library, "FcFontMatch", &fc.fontMatch) ||
      !Resolve(library, "FcPatternCreate", &fc.patternCreate) ||
      !Resolve(library, "FcPatternDestroy", &fc.patternDestroy) ||
      !Resolve(library, "FcPatternAddString", &fc.patternAddString) ||
      !Resolve(library, "FcPatternAddInteger", &fc.patternAddInteger) ||
      !Resolve(library, "FcPatternAddLangSet", &fc.patternAddLangSet) ||
      !Resolve(library, "FcPatternGetString", &fc.patternGetString) ||
      !Resolve(library, "FcPatternGetInteger", &fc.patternGetInteger) ||
      !Resolve(library, "FcPatternGetCharSet", &fc.patternGetCharSet) ||
      !Resolve(library, "FcCharSetHasChar", &fc.charSetHasChar) ||
      !Resolve(library, "FcLangSetCreate", &fc.langSetCreate) ||
      !Resolve(library, "FcLangSetAdd", &fc.langSetAdd) ||
      !Resolve(library, "FcLangSetDestroy", &fc.langSetDestroy)) {
    std::fprintf(stderr, "kadenzo: %s lacks a call it should have\n", FONTCONFIG_LIBRARY);
    return false;
  }
  return true;
}

void ReleaseFonts() {
  for (GdiFontInstance*& instance : fonts.instances) {
    if (instance != nullptr) {
      if (instance->face != nullptr) {
        FT_Done_Face(instance->face);
      }
      delete instance;
      instance = nullptr;
    }
  }
  if (fonts.library != nullptr) {
    FT_Done_FreeType(fonts.library);
    fonts.library = nullptr;
  }
}

// The file of the DejaVu Sans face of the given weight, or "" when fontconfig
// offers only some other family (it substitutes rather than fails).
std::string FindFace(FcConfig* config, bool bold) {
  std::string path;
  FcPattern* pattern = fc.patternCreate();
  fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(FACE_FAMILY));
  fc.patternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  fc.patternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  fc.patternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
  fc.configSubstitute(config, pattern, FcMatchPattern);
  fc.defaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = fc.fontMatch(config, pattern, &result);
  if (match != nullptr) {
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    int weight = 0;
    int width = 0;
    if (fc.patternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        fc.patternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        fc.patternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
        std::strcmp(reinterpret_cast<const char*>(family), FACE_FAMILY) == 0 &&
        (bold ? weight >= FC_WEIGHT_BOLD : weight < FC_WEIGHT_DEMIBOLD) &&
        (fc.patternGetInteger(match, FC_WIDTH, 0, &width) != FcResultMatch ||
         width == FC_WIDTH_NORMAL)) {
      path = reinterpret_cast<const char*>(file);
    }
    fc.patternDestroy(match);
  }
  fc.patternDestroy(pattern);
  return path;
}

// True when the matched font has the letters of the Russian alphabet.
bool CoversCyrillic(FcPattern* match) {
  FcCharSet* charset = nullptr;
  if (fc.patternGetCharSet(match, FC_CHARSET, 0, &charset) != FcResultMatch) {
    return false;
  }
  for (FcChar32 c = 0x410; c <= 0x44F; ++c) {  // А..я
    if (!fc.charSetHasChar(charset, c)) {
      return false;
    }
  }
  return fc.charSetHasChar(charset, 0x401) && fc.charSetHasChar(charset, 0x451);  // Ё ё
}

// The file of fontconfig's best sans-serif face for Russian text of the given
// weight, or "" when no font has the Cyrillic letters.
std::string FindCyrillicFace(FcConfig* config, bool bold) {
  std::string path;
  FcPattern* pattern = fc.patternCreate();
  fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcLangSet* languages = fc.langSetCreate();
  fc.langSetAdd(languages, reinterpret_cast<const FcChar8*>("ru"));
  fc.patternAddLangSet(pattern, FC_LANG, languages);
  fc.langSetDestroy(languages);
  fc.patternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  fc.patternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  fc.configSubstitute(config, pattern, FcMatchPattern);
  fc.defaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = fc.fontMatch(config, pattern, &result);
  if (match != nullptr) {
    FcChar8* file = nullptr;
    if (CoversCyrillic(match) && fc.patternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      path = reinterpret_cast<const char*>(file);
    }
    fc.patternDestroy(match);
  }
  fc.patternDestroy(pattern);
  return path;
}

// Where fonts-dejavu-core installs the two faces.
constexpr const char* DEBIAN_REGULAR_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* DEBIAN_BOLD_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// True when fontconfig would read only the system's configuration: no
// variable points it at another file, folder or root.
bool SystemFontConfiguration() {
  for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') {
      return false;
    }
  }
  return true;
}

void InitialiseFonts() {
  if (fonts.initialised) {
    return;
  }
  fonts.initialised = true;
  if (SystemFontConfiguration() && access(DEBIAN_REGULAR_FILE, R_OK) == 0 &&
      access(DEBIAN_BOLD_FILE, R_OK) == 0) {
    fonts.regularPath = DEBIAN_REGULAR_FILE;
    fonts.boldPath = DEBIAN_BOLD_FILE;
  }
  FcConfig* config =
      fonts.regularPath.empty() && LoadFontconfig() ? fc.initLoadConfigAndFonts() : nullptr;
  if (config != nullptr) {
    fonts.regularPath = FindFace(config, false);
    fonts.boldPath = FindFace(config, true);
    if (fonts.regularPath.empty() && fonts.boldPath.empty()) {
      fonts.regularPath = FindCyrillicFace(config, false);
      fonts.boldPath = FindCyrillicFace(config, true);
    }
    fc.configDestroy(config);
  }
  if (fonts.regularPath.empty() && fonts.boldPath.empty()) {
    std::fprintf(stderr, "kadenzo: %s; text will not be drawn\n", GDI_NO_FONT_REASON);
    return;
  }
  if (FT_Init_FreeType(&fonts.library) != 0) {
    std::fprintf(stderr, "kadenzo: FreeType could not start; text will not be drawn\n");
    fonts.library = nullptr;
    return;
  }
  // One face stands in for the other rather than losing text altogether.
  if (fonts.regularPath.empty()) {
    fonts.regularPath = fonts.boldPath;
  }
  if (fonts.boldPath.empty()) {
    fonts.boldPath = fonts.regularPath;
  }
  fonts.available = true;
  std::atexit(ReleaseFonts);
}

int RoundDiv(int64_t a, int64_t b) {
  return static_cast<int>((2 * a + b) / (2 * b));
}

// Metrics for a request when there is no face: the shape of DejaVu Sans.
GdiFontMetrics EstimateMetrics(const GdiFontRequest& request) {
  GdiFontMetrics m{};
  int em = request.height < 0 ? -request.height
           : request.em > 0   ? request.em
                              : (request.height * 6) / 7;
  m.height = request.height < 0 ? em + (em + 2) / 6 : request.height;
  m.ascent = (m.height * 4) / 5;
  m.descent = m.height - m.ascent;
  m.internalLeading = m.height - em;
  int emWidth = request.condensed ? em * CONDENSED_NUMERATOR / CONDENSED_DENOMINATOR : em;
  m.aveCharWidth = (emWidth + 1) / 2;
  m.maxCharWidth = emWidth;
  m.weight = request.bold ? FW_BOLD : FW_NORMAL;
  return m;
}

bool LoadFace(GdiFontInstance* font) {
  const std::string& path = font->request.bold ? fonts.boldPath : fonts.regularPath;
  FT_Face face = nullptr;
  if (FT_New_Face(fonts.library, path.c_str(), 0, &face) != 0) {
    return false;
  }
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  int64_t upem = face->units_per_EM;
  // Faces without Windows metrics (Type 1) give their ascender and descender.
  const bool windowsMetrics = os2 != nullptr && os2->usWinAscent + os2->usWinDescent != 0;
  int64_t winAscent = windowsMetrics ? os2->usWinAscent : face->ascender;
  int64_t winDescent = windowsMetrics ? os2->usWinDescent : -face->descender;
  if (upem <= 0 || winAscent + winDescent <= 0) {
    FT_Done_Face(face);
    return false;
  }
  const GdiFontRequest& request = font->request;
  int em = request.height < 0 ? -request.height
           : request.em > 0   ? request.em
                              : RoundDiv(int64_t{request.height} * upem, winAscent + winDescent);
  if (em < 1) {
    em = 1;
  }
  int emWidth =
      request.condensed
          ? std::max(1, RoundDiv(int64_t{em} * CONDENSED_NUMERATOR, CONDENSED_DENOMINATOR))
          : em;
  if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(emWidth), static_cast<FT_UInt>(em)) != 0) {
    FT_Done_Face(face);
    return false;
  }
  GdiFontMetrics& m = font->metrics;
  // A positive height is the cell, whatever the glyph size inside it.
  if (request.height > 0) {
    m.descent = RoundDiv(winDescent * em, upem);
    m.ascent = request.height - m.descent;
  } else {
    m.ascent = RoundDiv(winAscent * em, upem);
    m.descent = RoundDiv(winDescent * em, upem);
  }
  m.height = m.ascent + m.descent;
  m.internalLeading = m.height - em;
  const int64_t averageWidth =
      windowsMetrics && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
  m.aveCharWidth = RoundDiv(averageWidth * emWidth, upem);
  m.maxCharWidth = RoundDiv(int64_t{face->max_advance_width} * emWidth, upem);
  m.weight = request.bold ? FW_BOLD : FW_NORMAL;
  font->face = face;
  return true;
}

}  // namespace

bool GdiFontsFound() {
  InitialiseFonts();
  return fonts.available;
}

const char* GdiFontFile(bool bold) {
  InitialiseFonts();
  if (!fonts.available) {
    return "";
  }
  return bold ? fonts.boldPath.c_str() : fonts.regularPath.c_str();
}

GdiFontInstance* GdiFontFor(const GdiFontRequest& request) {
  InitialiseFonts();
  ++fonts.useCounter;
  int freeSlot = -1;
  int oldest = 0;
  for (int i = 0; i < GDI_MAX_FONT_INSTANCES; ++i) {
    GdiFontInstance* f = fonts.instances[i];
    if (f == nullptr) {
      freeSlot = freeSlot < 0 ? i : freeSlot;
      continue;
    }
    if (f->request.height == request.height && f->request.bold == request.bold &&
        f->request.em == request.em && f->request.condensed == request.condensed) {
      f->lastUse = fonts.useCounter;
      return f;
    }
    if (fonts.instances[oldest] == nullptr || f->lastUse < fonts.instances[oldest]->lastUse) {
      oldest = i;
    }
  }
  int slot = freeSlot >= 0 ? freeSlot : oldest;
  GdiFontInstance* font = fonts.instances[slot];
  if (font != nullptr) {
    if (font->face != nullptr) {
      FT_Done_Face(font->face);
    }
    delete font;
  }
  font = new GdiFontInstance{};
  font->request = request;
  font->lastUse = fonts.useCounter;
  if (!fonts.available || !LoadFace(font)) {
    font->face = nullptr;
    font->metrics = EstimateMetrics(request);
  }
  fonts.instances[slot] = font;
  return font;
}

const GdiGlyph& GdiFontGlyph(GdiFontInstance* font, unsigned char c) {
  GdiGlyph& glyph = font->glyphs[c];
  if (glyph.loaded) {
    return glyph;
  }
  glyph = GdiGlyph{};
  glyph.loaded = true;
  // Control characters take no room and draw nothing.
  if (font->face == nullptr || c < 0x20) {
    return glyph;
  }
  FT_Face face = font->face;
  FT_UInt index = FT_Get_Char_Index(face, Cp1251ToUnicode(c));
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0 ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
    return glyph;
  }
  FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  // The grey renderer always writes top-down rows (positive pitch).
  if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer != nullptr && bitmap.pitch > 0) {
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.offset = font->bitmaps.size();
    for (int row = 0; row < glyph.rows; ++row) {
      const unsigned char* src = bitmap.buffer + row * bitmap.pitch;
      font->bitmaps.insert(font->bitmaps.end(), src, src + glyph.width);
    }
  }
  return glyph;
}
