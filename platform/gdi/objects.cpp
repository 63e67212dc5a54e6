// Pens, brushes and fonts behind HGDIOBJ, the stock objects, SelectObject and
// DeleteObject, and the live-object count the tests watch.
//
// Handles are pointers to GdiObject records; a handle is accepted only while
// it is in the live set, so a deleted or made-up handle fails cleanly instead
// of being dereferenced. Stock objects are static and never counted or freed.
// Depends on gdi_internal.h.
#include <strings.h>

#include <algorithm>
#include <unordered_set>

#include "gdi_internal.h"
#include "surface.h"

namespace {

// Indexed by the stock object constants; kind 0 marks an unused index.
constexpr int STOCK_OBJECT_COUNT = DEFAULT_GUI_FONT + 1;

GdiObject StockPen(int style, COLORREF colour) {
  GdiObject o{};
  o.kind = GDI_KIND_PEN;
  o.stock = true;
  o.pen = GdiPen{style, 0, GdiPixelFromColour(colour)};
  return o;
}

GdiObject StockBrush(GdiBrushStyle style, COLORREF colour) {
  GdiObject o{};
  o.kind = GDI_KIND_BRUSH;
  o.stock = true;
  o.brush = GdiBrush{style, 0, GdiPixelFromColour(colour)};
  return o;
}

// The faces Windows dialogs are laid out with, narrower than DejaVu Sans.
bool IsNarrowDialogFace(const char* face) {
  static const char* const NARROW_FACES[] = {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2",
                                             "Microsoft Sans Serif"};
  if (face == nullptr) {
    return false;
  }
  for (const char* narrow : NARROW_FACES) {
    if (strcasecmp(face, narrow) == 0) {
      return true;
    }
  }
  return false;
}

GdiObject StockFont(int height, bool bold, int em, bool condensed) {
  GdiObject o{};
  o.kind = GDI_KIND_FONT;
  o.stock = true;
  o.font = GdiFontRequest{height, bold, em, condensed};
  return o;
}

// The system font has Windows' 16-pixel cell. DejaVu Sans Bold is much wider
// than the Windows system font, so its glyphs are 11 pixels, not the 14 that
// would fill the cell: that way a legend line such as "Интеллектуальный =
// -100%" still fits a 180-pixel box. The GUI font is 8 point at 96 dpi.
constexpr int SYSTEM_FONT_CELL_HEIGHT = 16;
constexpr int SYSTEM_FONT_EM = 11;
constexpr int DIALOG_FONT_HEIGHT = -11;

GdiObject stockObjects[STOCK_OBJECT_COUNT] = {
    StockBrush(GDI_BRUSH_SOLID, RGB(255, 255, 255)),  // WHITE_BRUSH
    StockBrush(GDI_BRUSH_SOLID, RGB(192, 192, 192)),  // LTGRAY_BRUSH
    StockBrush(GDI_BRUSH_SOLID, RGB(128, 128, 128)),  // GRAY_BRUSH
    StockBrush(GDI_BRUSH_SOLID, RGB(64, 64, 64)),     // DKGRAY_BRUSH
    StockBrush(GDI_BRUSH_SOLID, RGB(0, 0, 0)),        // BLACK_BRUSH
    StockBrush(GDI_BRUSH_NULL, RGB(0, 0, 0)),         // NULL_BRUSH
    StockPen(PS_SOLID, RGB(255, 255, 255)),           // WHITE_PEN
    StockPen(PS_SOLID, RGB(0, 0, 0)),                 // BLACK_PEN
    StockPen(PS_NULL, RGB(0, 0, 0)),                  // NULL_PEN
    GdiObject{},
    GdiObject{},
    GdiObject{},
    StockFont(DIALOG_FONT_HEIGHT, false, 0, true),                    // ANSI_VAR_FONT
    StockFont(SYSTEM_FONT_CELL_HEIGHT, true, SYSTEM_FONT_EM, false),  // SYSTEM_FONT
    GdiObject{},
    GdiObject{},
    GdiObject{},
    StockFont(DIALOG_FONT_HEIGHT, false, 0, true),  // DEFAULT_GUI_FONT
};

std::unordered_set<GdiObject*>& LiveObjects() {
  static std::unordered_set<GdiObject*> live;
  return live;
}

GdiObject* NewObject(const GdiObject& value) {
  GdiObject* o = new GdiObject(value);
  LiveObjects().insert(o);
  return o;
}

bool IsStock(const GdiObject* o) {
  uintptr_t p = reinterpret_cast<uintptr_t>(o);
  uintptr_t first = reinterpret_cast<uintptr_t>(&stockObjects[0]);
  uintptr_t end = reinterpret_cast<uintptr_t>(&stockObjects[STOCK_OBJECT_COUNT]);
  return p >= first && p < end && (p - first) % sizeof(GdiObject) == 0 && o->kind != 0;
}

// Classic Windows system colours, indexed by COLOR_xxx.
constexpr COLORREF SYSTEM_COLOURS[] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(223, 223, 223),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // (unused index 25)
    RGB(0, 0, 255),      // COLOR_HOTLIGHT
    RGB(16, 132, 208),   // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128),      // COLOR_MENUHILIGHT
    RGB(192, 192, 192),  // COLOR_MENUBAR
};
constexpr int SYSTEM_COLOUR_COUNT = sizeof(SYSTEM_COLOURS) / sizeof(SYSTEM_COLOURS[0]);

}  // namespace

GdiObject* GdiObjectFromHandle(HGDIOBJ h) {
  GdiObject* o = static_cast<GdiObject*>(h);
  if (o == nullptr) {
    return nullptr;
  }
  if (IsStock(o)) {
    return o;
  }
  return LiveObjects().count(o) != 0 ? o : nullptr;
}

GdiDcState GdiDefaultState(const RECT& clip) {
  GdiDcState s{};
  s.pen = &stockObjects[BLACK_PEN];
  s.brush = &stockObjects[WHITE_BRUSH];
  s.font = &stockObjects[SYSTEM_FONT];
  s.textColour = RGB(0, 0, 0);
  s.bkColour = RGB(255, 255, 255);
  s.bkMode = OPAQUE;
  s.current = POINT{0, 0};
  s.clip = clip;
  return s;
}

bool GdiResolveBrush(HBRUSH hbr, GdiBrush* out) {
  uintptr_t value = reinterpret_cast<uintptr_t>(hbr);
  if (value >= 1 && value <= static_cast<uintptr_t>(SYSTEM_COLOUR_COUNT)) {
    *out = GdiBrush{GDI_BRUSH_SOLID, 0,
                    GdiPixelFromColour(SYSTEM_COLOURS[static_cast<int>(value) - 1])};
    return true;
  }
  GdiObject* o = GdiObjectFromHandle(hbr);
  if (o == nullptr || o->kind != GDI_KIND_BRUSH) {
    return false;
  }
  *out = o->brush;
  return true;
}

COLORREF GdiSystemColour(int index) {
  if (index < 0 || index >= SYSTEM_COLOUR_COUNT) {
    return RGB(0, 0, 0);
  }
  return SYSTEM_COLOURS[index];
}

int GdiLiveObjectCount() {
  return static_cast<int>(LiveObjects().size()) + GdiLiveDcCount();
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  if (iStyle < PS_SOLID || iStyle > PS_NULL) {
    return nullptr;
  }
  GdiObject o{};
  o.kind = GDI_KIND_PEN;
  // Styled pens are cosmetic whatever width was asked for, as on Windows.
  int width = std::clamp(cWidth, 1, GDI_MAX_PEN_WIDTH);
  if (iStyle != PS_SOLID && iStyle != PS_NULL) {
    width = 1;
  }
  o.pen = GdiPen{iStyle, width, GdiPixelFromColour(color & 0xffffffu)};
  return reinterpret_cast<HPEN>(NewObject(o));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  GdiObject o{};
  o.kind = GDI_KIND_BRUSH;
  o.brush = GdiBrush{GDI_BRUSH_SOLID, 0, GdiPixelFromColour(color & 0xffffffu)};
  return reinterpret_cast<HBRUSH>(NewObject(o));
}

HBRUSH CreateHatchBrush(int iHatch, COLORREF color) {
  if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS) {
    return nullptr;
  }
  GdiObject o{};
  o.kind = GDI_KIND_BRUSH;
  o.brush = GdiBrush{GDI_BRUSH_HATCH, iHatch, GdiPixelFromColour(color & 0xffffffu)};
  return reinterpret_cast<HBRUSH>(NewObject(o));
}

HFONT CreateFontA(int cHeight, int, int, int, int cWeight, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, DWORD, LPCSTR pszFaceName) {
  GdiObject o{};
  o.kind = GDI_KIND_FONT;
  int height = std::clamp(cHeight, -GDI_MAX_FONT_HEIGHT, GDI_MAX_FONT_HEIGHT);
  o.font = GdiFontRequest{height == 0 ? DIALOG_FONT_HEIGHT : height, cWeight >= FW_SEMIBOLD, 0,
                          IsNarrowDialogFace(pszFaceName)};
  return reinterpret_cast<HFONT>(NewObject(o));
}

HFONT CreateFontIndirectA(const LOGFONTA* lplf) {
  if (lplf == nullptr) {
    return nullptr;
  }
  return CreateFontA(lplf->lfHeight, lplf->lfWidth, lplf->lfEscapement, lplf->lfOrientation,
                     lplf->lfWeight, lplf->lfItalic, lplf->lfUnderline, lplf->lfStrikeOut,
                     lplf->lfCharSet, lplf->lfOutPrecision, lplf->lfClipPrecision, lplf->lfQuality,
                     lplf->lfPitchAndFamily, lplf->lfFaceName);
}

HGDIOBJ GetStockObject(int i) {
  if (i < 0 || i >= STOCK_OBJECT_COUNT || stockObjects[i].kind == 0) {
    return nullptr;
  }
  return &stockObjects[i];
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  GdiDc* dc = GdiDcFromHandle(hdc);
  GdiObject* o = GdiObjectFromHandle(h);
  if (dc == nullptr || o == nullptr) {
    return nullptr;
  }
  GdiObject** slot = nullptr;
  switch (o->kind) {
    case GDI_KIND_PEN:
      slot = &dc->state.pen;
      break;
    case GDI_KIND_BRUSH:
      slot = &dc->state.brush;
      break;
    case GDI_KIND_FONT:
      slot = &dc->state.font;
      break;
  }
  if (slot == nullptr) {
    return nullptr;
  }
  GdiObject* previous = *slot;
  *slot = o;
  return previous;
}

// Windows says not to delete an object while a DC has it selected; deleting it
// would leave the DC pointing at freed memory, so that is refused here and the
// object stays usable.
BOOL DeleteObject(HGDIOBJ ho) {
  GdiObject* o = GdiObjectFromHandle(ho);
  if (o == nullptr) {
    return FALSE;
  }
  if (o->stock) {
    return TRUE;
  }
  if (GdiObjectInUse(o)) {
    return FALSE;
  }
  LiveObjects().erase(o);
  delete o;
  return TRUE;
}
