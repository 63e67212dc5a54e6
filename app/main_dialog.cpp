// The main dialog's procedure. Every handler is short and does exactly its
// calls; results of platform calls are not examined, as nothing the program
// could do about a failed one would help the user more than carrying on.
#include "main_dialog.h"

#include "chart_control.h"
#include "resource.h"
#include "rhythm_model.h"

HWND chartWindow = nullptr;

namespace {

// The tick reads the period fields through this one buffer, which outlives
// the call because the model parses the text after the reader returns.
char periodText[PERIOD_TEXT_SIZE];

void InitMainDialog(HWND dialog) {
  SYSTEMTIME today;
  GetLocalTime(&today);
  SetDlgItemInt(dialog, IDC_CALC_DAY, today.wDay, FALSE);
  SetDlgItemInt(dialog, IDC_CALC_MONTH, today.wMonth, FALSE);
  SetDlgItemInt(dialog, IDC_CALC_YEAR, today.wYear, FALSE);
  for (int r = 0; r < RHYTHM_COUNT; ++r) {
    SetDlgItemInt(dialog, IDC_PERIOD_PHYSICAL + r, RHYTHM_TABLE[r].defaultPeriod, FALSE);
  }
  chartWindow = GetDlgItem(dialog, IDC_CHART);
  AttachChart(chartWindow);
  SetTimer(dialog, TICK_TIMER_ID, TICK_INTERVAL_MS, nullptr);
}

void TickMainDialog(HWND dialog) {
  // Birth date first, then the calculation date, each day, month, year.
  UINT birthDay = GetDlgItemInt(dialog, IDC_BIRTH_DAY, nullptr, FALSE);
  UINT birthMonth = GetDlgItemInt(dialog, IDC_BIRTH_MONTH, nullptr, FALSE);
  UINT birthYear = GetDlgItemInt(dialog, IDC_BIRTH_YEAR, nullptr, FALSE);
  UINT calcDay = GetDlgItemInt(dialog, IDC_CALC_DAY, nullptr, FALSE);
  UINT calcMonth = GetDlgItemInt(dialog, IDC_CALC_MONTH, nullptr, FALSE);
  UINT calcYear = GetDlgItemInt(dialog, IDC_CALC_YEAR, nullptr, FALSE);
  bool repaint =
      RhythmTick(rhythmState, birthDay, birthMonth, birthYear, calcDay, calcMonth, calcYear,
                 [dialog](Rhythm r) {
                   GetDlgItemTextA(dialog, IDC_PERIOD_PHYSICAL + r, periodText, PERIOD_TEXT_SIZE);
                   return periodText;
                 });
  if (repaint) {
    InvalidateRect(chartWindow, nullptr, TRUE);
  }
}

void LayOutMainDialog(HWND dialog, LPARAM lParam) {
  if (chartWindow != nullptr) {
    int width = LOWORD(lParam);
    int height = HIWORD(lParam);
    MoveWindow(chartWindow, CHART_LEFT, CHART_TOP,
               ChartExtent(width, CHART_LEFT + CHART_RIGHT_MARGIN),
               ChartExtent(height, CHART_TOP + CHART_BOTTOM_MARGIN), FALSE);
  }
  // The dialog does not clip its children, so this repaints the chart too.
  InvalidateRect(dialog, nullptr, TRUE);
}

}  // namespace

int ChartExtent(int clientExtent, int margins) {
  return clientExtent > margins ? clientExtent - margins : 0;
}

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitMainDialog(dialog);
      return TRUE;  // the dialog manager focuses the first tab stop, the birth day
    case WM_TIMER:
      TickMainDialog(dialog);
      return 0;
    case WM_SIZE:
      LayOutMainDialog(dialog, lParam);
      return 0;
    case WM_GETMINMAXINFO:
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT};
      return 0;
    case WM_HELP:
      ShellExecuteA(dialog, "open", WEB_PAGE_ADDRESS, "", "", SW_SHOWNORMAL);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
