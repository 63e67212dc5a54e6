// The chart control's window procedure and hot keys.
#include "chart_control.h"

#include "paint_chart.h"
#include "rhythm_model.h"

WNDPROC savedChartProc = nullptr;

namespace {

void PaintChartWindow(HWND window) {
  PAINTSTRUCT paint;
  HDC surface = BeginPaint(window, &paint);
  RECT rc;
  GetClientRect(window, &rc);
  PaintChart(surface, rc, rhythmState);
  EndPaint(window, &paint);
}

void ShowDayInfo(HWND window) {
  // The box's own modal loop goes on dispatching ticks, paints and hot keys
  // while it is open; nothing here touches the state once it closes.
  char text[64];
  wsprintfA(text, "День № %li\n(%XH)", rhythmState.daysLived, rhythmState.daysLived);
  MessageBoxA(window, text, "Отладочная информация", MB_OK);
}

void OnChartHotKey(HWND window, WPARAM id) {
  switch (id) {
    case HOTKEY_ZOOM_IN:
      if (rhythmState.pixelsPerDay < MAX_PIXELS_PER_DAY) {
        rhythmState.pixelsPerDay += 1;
      }
      InvalidateRect(window, nullptr, TRUE);
      break;
    case HOTKEY_ZOOM_OUT:
      if (rhythmState.pixelsPerDay > MIN_PIXELS_PER_DAY) {
        rhythmState.pixelsPerDay -= 1;
      }
      InvalidateRect(window, nullptr, TRUE);
      break;
    case HOTKEY_DAY_INFO:
      ShowDayInfo(window);
      break;
    default:
      break;
  }
}

}  // namespace

void AttachChart(HWND chartWindow) {
  // Subclass first, so that no hot key can arrive before savedChartProc is set.
  // The pointer-sized call keeps the whole procedure address on 64-bit builds.
  savedChartProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(chartWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ChartWindowProc)));
  RegisterHotKey(chartWindow, HOTKEY_ZOOM_IN, 0, VK_F3);
  RegisterHotKey(chartWindow, HOTKEY_ZOOM_OUT, 0, VK_F2);
  RegisterHotKey(chartWindow, HOTKEY_DAY_INFO, MOD_CONTROL, VK_F2);
}

LRESULT CALLBACK ChartWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintChartWindow(window);
      return 1;
    case WM_HOTKEY:
      OnChartHotKey(window, wParam);
      break;  // hot keys go on to the control's own procedure too
    default:
      break;
  }
  return CallWindowProcA(savedChartProc, window, message, wParam, lParam);
}
