// The "STATIC" control. First cut: default processing only; the control's
// own behaviour follows.
#include "controls.h"

LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}
