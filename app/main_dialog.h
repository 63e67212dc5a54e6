// The main dialog: the program's one window. It holds the date and period
// fields and the chart, drives the rhythm model once a second, keeps the chart
// sized to the window, opens the web page on F1 and closes on Esc.
//
// Depends on the rhythm model (model/), the chart control (chart/) and the
// control ids of resources/resource.h.
#pragma once

#include "winapi.h"

// Fixed pixel layout of the chart inside the dialog's client area; the other
// controls keep their template positions.
constexpr int CHART_LEFT = 204;
constexpr int CHART_TOP = 24;
constexpr int CHART_RIGHT_MARGIN = 10;
constexpr int CHART_BOTTOM_MARGIN = 7;

// The smallest window the user may drag the dialog to, frame included.
constexpr int MIN_WINDOW_WIDTH = 500;
constexpr int MIN_WINDOW_HEIGHT = 362;

constexpr UINT_PTR TICK_TIMER_ID = 0;
constexpr UINT TICK_INTERVAL_MS = 1000;

// Period fields are read into one buffer of this size: 31 characters and
// the terminating zero.
constexpr int PERIOD_TEXT_SIZE = 32;

// The program's web page, opened by F1.
constexpr const char* WEB_PAGE_ADDRESS = "http://www.kadenzo.org/kadenzo.htm";

// The chart control IDC_CHART, set once when the dialog initialises.
extern HWND chartWindow;

// The chart's width or height for the dialog's client width or height and the
// margins around the chart in that direction. A client area smaller than the
// margins (a minimised window) gives an empty chart, never a negative size.
int ChartExtent(int clientExtent, int margins);

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
