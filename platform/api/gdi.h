// GDI32 (and the drawing and formatting parts of USER32) for the non-Windows
// build: device contexts over 32-bit pixel buffers, pens, brushes, raster
// primitives and text. Declarations follow the public API documentation:
// the platform's names, parameter order and documented constant values.
// Implemented in platform/gdi/; internal calls (surfaces, code page, PNG) are
// declared in platform/gdi/*.h.
//
// Supported:
//   - Pens: PS_SOLID (width 0/1 cosmetic; wider = round ends and joins),
//     PS_DASH, PS_DOT, PS_DASHDOT and PS_DASHDOTDOT (cosmetic, one pixel, in
//     Windows NT's 3-pixel steps), PS_NULL. Brushes: solid, the
//     six hatch styles (8x8, aligned to the DC origin that SetSurfaceOrigin
//     sets, i.e. the window's client origin, as Windows aligns brushes to a
//     DC's origin), NULL_BRUSH.
//   - Stock objects listed below. DeleteObject on a stock object does nothing.
//   - FillRect, FrameRect, InvertRect, Rectangle, MoveToEx, LineTo, SetPixel,
//     GetPixel, PatBlt (PATCOPY, DSTINVERT, BLACKNESS, WHITENESS).
//   - Text: TextOutA, ExtTextOutA (ETO_OPAQUE, ETO_CLIPPED, lpDx), DrawTextA
//     (the DT_ flags below), GetTextExtentPoint32A, GetTextMetricsA. Text is
//     code page 1251; glyphs come from FreeType with DejaVu Sans faces found
//     through fontconfig.
//   - Clipping: the surface, the host's clip, IntersectClipRect; SaveDC and
//     RestoreDC (absolute and relative levels) over the whole DC state.
//   - Batching, as Windows batches GDI calls: a window's DC records fills,
//     lines and rectangles and draws them when it is given back, at GdiFlush,
//     or before any call that draws at once or reads pixels.
//   - wsprintfA / wvsprintfA: %d %i %u %x %X %c %s %%, the l and h size
//     prefixes, flags "-" and "0", width and precision (capped at 1024 chars
//     of output, as on Windows).
//
// Known differences from real Win32:
//   - No mapping modes, world transforms, regions (beyond rectangle clipping),
//     palettes, bitmaps or BitBlt. Logical units are device pixels.
//   - FillRect/FrameRect accept a system colour index + 1 as the brush
//     (COLOR_WINDOW + 1 and so on) as on Windows, with fixed classic colours.
//   - Every font maps to DejaVu Sans (bold at weight >= 600), whatever its face
//     name, charset or pitch. Italic, underline and strike-out are ignored,
//     except that DrawTextA underlines a prefixed "&" character. Glyphs are
//     anti-aliased in grey levels blended with the text colour.
//   - SYSTEM_FONT is DejaVu Sans Bold with Windows' 16-pixel cell (tmHeight
//     16, tmAscent 13) but 11-pixel glyphs, since DejaVu is much wider than the
//     Windows system font. DEFAULT_GUI_FONT and ANSI_VAR_FONT are the 8-point
//     dialog font (DejaVu Sans, height -11). Height 0 means that size too;
//     heights beyond 1024 pixels either way are clamped.
//   - Lines, wide pens, hatches, Rectangle, FillRect and the frames match
//     Wine's gdi32 pixel for pixel (tests/wine/oracle/ checks it), except:
//     the round ends of pens wider than 15 pixels may differ in a few edge
//     pixels; pen widths are capped at 256; styled pens are drawn one pixel
//     wide whatever width they were created with.
//   - DrawTextA: no DT_TABSTOP, DT_PATH_ELLIPSIS, DT_WORD_ELLIPSIS,
//     DT_MODIFYSTRING or right-to-left reading. DT_EXPANDTABS uses tab stops
//     every 8 average character widths.
//   - Functions given a null or unknown HDC fail (return 0/FALSE/CLR_INVALID)
//     instead of faulting.
#pragma once

#include <cstdarg>

#include "types.h"

// Colours: COLORREF is 0x00BBGGRR.
#define RGB(r, g, b) \
  ((COLORREF)(((BYTE)(r)) | (((DWORD)(BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)((rgb)&0xff))
#define GetGValue(rgb) ((BYTE)(((rgb) >> 8) & 0xff))
#define GetBValue(rgb) ((BYTE)(((rgb) >> 16) & 0xff))
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5

// Hatch styles.
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

// DrawTextA formats.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000

// ExtTextOutA options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// Font weights, charsets and the other CreateFontA parameters' defaults.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define RUSSIAN_CHARSET 204
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_SWISS 0x20
#define LF_FACESIZE 32

// Raster operations for PatBlt.
#define PATCOPY 0x00F00021
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// Region results (IntersectClipRect).
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONTA* LPLOGFONTA;

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
typedef TEXTMETRICA* LPTEXTMETRICA;

// Objects.
HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int iHatch, COLORREF color);
HGDIOBJ GetStockObject(int i);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
BOOL DeleteObject(HGDIOBJ ho);
HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                  DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                  DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                  LPCSTR pszFaceName);
HFONT CreateFontIndirectA(const LOGFONTA* lplf);

// Rectangles (FillRect, FrameRect and InvertRect are USER32 on Windows).
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
BOOL InvertRect(HDC hDC, const RECT* lprc);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);

// Lines and pixels.
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL LineTo(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);

// Text state.
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);

// Text (DrawTextA is USER32 on Windows).
int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                 const INT* lpDx);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm);

// Drawing calls may be batched; this draws whatever is pending, as before
// touching a buffer's pixels directly.
BOOL GdiFlush(void);

// Clipping and DC state.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int nSavedDC);
// A memory DC, compatible with hdc (NULL: the screen), for measuring text:
// with no bitmaps in the layer it has nothing to draw on. Freed by DeleteDC.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

// Formatting (USER32 on Windows). Writes at most 1024 characters plus the
// terminating zero; returns the number of characters written without it.
int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...);
int wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist);
