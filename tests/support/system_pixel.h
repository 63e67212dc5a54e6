// A system colour as the headless host's frames and test surfaces show it:
// 0x00RRGGBB. Shared by the tests of the controls and of the program.
#pragma once

#include <cstdint>

#include "gdi/surface.h"

inline uint32_t SystemPixel(int index) {
  COLORREF c = GdiSystemColour(index);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
