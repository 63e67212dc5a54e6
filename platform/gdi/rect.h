// Rectangle helpers shared by GDI and the window core's painting: emptiness
// and intersection, an empty result always being {0, 0, 0, 0}.
#pragma once

#include "api/types.h"

inline bool GdiRectEmpty(const RECT& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

inline RECT GdiIntersect(const RECT& a, const RECT& b) {
  RECT r;
  r.left = a.left > b.left ? a.left : b.left;
  r.top = a.top > b.top ? a.top : b.top;
  r.right = a.right < b.right ? a.right : b.right;
  r.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
  if (GdiRectEmpty(r)) {
    r = RECT{0, 0, 0, 0};
  }
  return r;
}
