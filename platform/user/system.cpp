// System settings and the beep: the metrics GetSystemMetrics reports, the
// double-click and caret timings (Windows' defaults), and MessageBeep, which
// the host sounds. Depends on window_private.h.
#include "window_private.h"

namespace {

// Windows' defaults for the double click: the rectangle around the first
// press that the second must fall in, and the time it must follow within.
constexpr int DOUBLE_CLICK_WIDTH = 4;
constexpr int DOUBLE_CLICK_HEIGHT = 4;
constexpr UINT DOUBLE_CLICK_TIME_MS = 500;

}  // namespace

int GetSystemMetrics(int nIndex) {
  switch (nIndex) {
    case SM_CXSCREEN:
      return SCREEN_WIDTH;
    case SM_CYSCREEN:
      return SCREEN_HEIGHT;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXMINTRACK:
      return DEFAULT_MIN_TRACK_WIDTH;
    case SM_CYMINTRACK:
      return DEFAULT_MIN_TRACK_HEIGHT;
    case SM_CXDOUBLECLK:
      return DOUBLE_CLICK_WIDTH;
    case SM_CYDOUBLECLK:
      return DOUBLE_CLICK_HEIGHT;
    default:
      return 0;
  }
}

UINT GetDoubleClickTime() {
  return DOUBLE_CLICK_TIME_MS;
}

BOOL MessageBeep(UINT) {
  const Host* host = TheHost();
  if (host->beep != nullptr) {
    host->beep();
  }
  return TRUE;
}

UINT GetCaretBlinkTime() {
  return 530;  // Windows' default
}
