// System colours and 3-D edges: GetSysColor, GetSysColorBrush and DrawEdge,
// which the core uses for non-client frames and the controls for their faces.
//
// The colours are GDI's classic table (GdiSystemColour), so that a brush
// given as COLOR_xxx + 1 and GetSysColor agree. System colour brushes are
// those COLOR_xxx + 1 values: FillRect and FrameRect take them, nothing is
// created for them and DeleteObject on them does nothing, as Windows asks of
// system brushes; SelectObject does not take them. DrawEdge supports the
// BDR_ edges, BF_ sides, BF_MIDDLE and BF_ADJUST (no BF_SOFT, BF_FLAT,
// BF_MONO or diagonals). Depends on gdi/surface.h.
#include "api/gdi.h"
#include "api/user.h"
#include "gdi/surface.h"

namespace {

// The highest COLOR_xxx index GDI's table knows.
constexpr int LAST_SYSTEM_COLOUR = 30;

HBRUSH SystemBrush(int index) {
  return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(index + 1));
}

void Fill(HDC dc, int left, int top, int right, int bottom, int colour) {
  if (left >= right || top >= bottom) {
    return;
  }
  RECT r{left, top, right, bottom};
  FillRect(dc, &r, SystemBrush(colour));
}

// One ring of an edge: top and left in one colour, bottom and right in the
// other; the bottom and right lines run the full length, so the corners at
// bottom-left and top-right take their colour, as Windows draws it.
void DrawRing(HDC dc, RECT* r, UINT flags, int topLeft, int bottomRight) {
  // The top and left lines stop short of the corners the bottom-right colour
  // takes, and run to the end when that side is not drawn.
  int topEnd = (flags & BF_RIGHT) != 0 ? r->right - 1 : r->right;
  int leftEnd = (flags & BF_BOTTOM) != 0 ? r->bottom - 1 : r->bottom;
  if ((flags & BF_TOP) != 0) {
    Fill(dc, r->left, r->top, topEnd, r->top + 1, topLeft);
  }
  if ((flags & BF_LEFT) != 0) {
    Fill(dc, r->left, r->top, r->left + 1, leftEnd, topLeft);
  }
  if ((flags & BF_BOTTOM) != 0) {
    Fill(dc, r->left, r->bottom - 1, r->right, r->bottom, bottomRight);
  }
  if ((flags & BF_RIGHT) != 0) {
    Fill(dc, r->right - 1, r->top, r->right, r->bottom, bottomRight);
  }
  if ((flags & BF_TOP) != 0) {
    ++r->top;
  }
  if ((flags & BF_LEFT) != 0) {
    ++r->left;
  }
  if ((flags & BF_BOTTOM) != 0) {
    --r->bottom;
  }
  if ((flags & BF_RIGHT) != 0) {
    --r->right;
  }
}

}  // namespace

DWORD GetSysColor(int nIndex) {
  if (nIndex < 0 || nIndex > LAST_SYSTEM_COLOUR) {
    return 0;
  }
  return GdiSystemColour(nIndex);
}

HBRUSH GetSysColorBrush(int nIndex) {
  if (nIndex < 0 || nIndex > LAST_SYSTEM_COLOUR) {
    return nullptr;
  }
  return SystemBrush(nIndex);
}

BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
  if (qrc == nullptr) {
    return FALSE;
  }
  RECT r = *qrc;
  UINT outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
  UINT inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
  if (outer == BDR_RAISEDOUTER) {
    DrawRing(hdc, &r, grfFlags, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
  } else if (outer == BDR_SUNKENOUTER) {
    DrawRing(hdc, &r, grfFlags, COLOR_3DSHADOW, COLOR_3DHILIGHT);
  }
  if (inner == BDR_RAISEDINNER) {
    DrawRing(hdc, &r, grfFlags, COLOR_3DHILIGHT, COLOR_3DSHADOW);
  } else if (inner == BDR_SUNKENINNER) {
    DrawRing(hdc, &r, grfFlags, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  if ((grfFlags & BF_MIDDLE) != 0) {
    Fill(hdc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  }
  if ((grfFlags & BF_ADJUST) != 0) {
    *qrc = r;
  }
  return TRUE;
}
