// The dialog manager. First cut: default processing only.
#include "controls/controls.h"

LRESULT DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hDlg, Msg, wParam, lParam);
}
