// The chart control: the main dialog's static control IDC_CHART, taken over
// by ChartWindowProc. It paints the chart and handles three system-wide hot
// keys: F3 and F2 zoom, Ctrl+F2 shows the day count in a message box.
//
// Depends on the rhythm state (model/) and the chart picture (paint_chart.h).
#pragma once

#include <cstdint>

#include "winapi.h"

enum ChartHotKey {
  HOTKEY_ZOOM_IN = 0,   // F3
  HOTKEY_ZOOM_OUT = 1,  // F2
  HOTKEY_DAY_INFO = 2,  // Ctrl+F2
};

constexpr int32_t MIN_PIXELS_PER_DAY = 10;
constexpr int32_t MAX_PIXELS_PER_DAY = 100;

// The control's own window procedure, kept for every message the chart does
// not consume.
extern WNDPROC savedChartProc;

// Subclasses the chart control and registers the three hot keys to it. Runs
// once, while the main dialog initialises.
void AttachChart(HWND chartWindow);

LRESULT CALLBACK ChartWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
