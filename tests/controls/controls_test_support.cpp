// Shared parts of the control tests; see controls_test_support.h.
#include "controls_test_support.h"

#include "gdi/surface.h"

// The one log that TestDialogProc writes and the tests read. SetUp replaces it with a
// value-initialised DialogLog, so each case starts with empty vectors, zero counters and null
// handles.
DialogLog dialogLog;

INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // Records lParam only while nothing has been logged yet or while firstSize is still zero. A
      // later WM_SIZE then leaves the nonzero size of the first one in place.
      if (dialogLog.messages.empty() || dialogLog.firstSize == 0) {
        dialogLog.firstSize = lParam;
      }
      dialogLog.messages.push_back(message);
      // FALSE leaves the message to the dialog manager's own handling; the procedure only records
      // it.
      return FALSE;
    case WM_SETFONT:
      dialogLog.font = reinterpret_cast<HFONT>(wParam);
      dialogLog.messages.push_back(message);
      return FALSE;
    case WM_INITDIALOG:
      dialogLog.dialog = dialog;
      dialogLog.initFocusParam = reinterpret_cast<HWND>(wParam);
      dialogLog.initParam = lParam;
      dialogLog.messages.push_back(message);
      // Timer id 1 fires every 100 ms and hot key id 1 is F3 with no modifiers; both only feed the
      // ticks and hotKeys counters.
      SetTimer(dialog, 1, 100, nullptr);
      RegisterHotKey(dialog, 1, 0, VK_F3);
      // TRUE lets the dialog manager give the focus to the control passed in wParam, which the
      // tests expect to be the first edit.
      return TRUE;
    case WM_HOTKEY:
      ++dialogLog.hotKeys;
      return TRUE;
    case WM_TIMER:
      ++dialogLog.ticks;
      return TRUE;
    case WM_COMMAND:
      dialogLog.commands.push_back({LOWORD(wParam), HIWORD(wParam)});
      // IDCANCEL always ends the dialog. IDOK ends it only when a test sets endOnOk, so the Enter
      // tests can see IDOK logged while the dialog keeps running.
      if (LOWORD(wParam) == IDCANCEL || (LOWORD(wParam) == IDOK && dialogLog.endOnOk)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    case WM_HELP:
      dialogLog.helps.push_back(*reinterpret_cast<HELPINFO*>(lParam));
      return TRUE;
    case WM_TEST_OPEN_BOX: {
      std::string text = dialogLog.boxText;
      std::string caption = dialogLog.boxCaption;
      int result = MessageBoxA(dialog, text.c_str(), caption.c_str(), MB_OK);
      dialogLog.boxResults.push_back(result);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

void StartDialog(int templateId, LPARAM param) {
  // The lambda runs as the headless program. DialogBoxParamA's result, cast to int, becomes the
  // exit code that HeadlessExitCode reports.
  HeadlessStart([templateId, param] {
    return static_cast<int>(
        DialogBoxParamA(nullptr, MAKEINTRESOURCEA(templateId), nullptr, TestDialogProc, param));
  });
}

HWND Item(int id) {
  return OnProgram([id] { return GetDlgItem(dialogLog.dialog, id); });
}

int FocusId() {
  return OnProgram([] {
    HWND focus = GetFocus();
    // Gives 0 when nothing has the focus or the focus is not a direct child of the dialog, such as
    // the dialog itself.
    return focus && GetParent(focus) == dialogLog.dialog ? GetDlgCtrlID(focus) : 0;
  });
}

std::string TextOf(int id) {
  return OnProgram([id] {
    HWND item = GetDlgItem(dialogLog.dialog, id);
    // The buffer is one longer than the reported length to hold the terminating zero. The resize
    // then trims to the count GetWindowTextA copied, so no zero is left at the end.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(item)) + 1, '\0');
    text.resize(
        static_cast<size_t>(GetWindowTextA(item, text.data(), static_cast<int>(text.size()))));
    return text;
  });
}

void SetText(int id, const std::string& text) {
  HeadlessRun([id, &text] { SetDlgItemTextA(dialogLog.dialog, id, text.c_str()); });
}

std::pair<int, int> SelectionOf(int id) {
  return OnProgram([id] {
    DWORD start = 0;
    DWORD end = 0;
    // EM_GETSEL fills the two DWORDs that wParam and lParam point at with the start and end
    // positions of the selection.
    SendDlgItemMessageA(dialogLog.dialog, id, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                        reinterpret_cast<LPARAM>(&end));
    return std::pair<int, int>(static_cast<int>(start), static_cast<int>(end));
  });
}

RECT ClientOnTop(HWND control) {
  return OnProgram([control] {
    RECT client;
    GetClientRect(control, &client);
    POINT origin = {0, 0};
    ClientToScreen(control, &origin);
    RECT top;
    GetWindowRect(GetTopLevelWindow(control), &top);
    // The client origin in screen pixels, minus the top-level window's top left, gives the offset.
    // GetClientRect's left and top are 0, so right and bottom are the width and height. For
    // example, origin 117,230, top level at 100,200 and client 56 x 21 give {17, 30, 73, 51}.
    return RECT{origin.x - top.left, origin.y - top.top, origin.x - top.left + client.right,
                origin.y - top.top + client.bottom};
  });
}

int WindowId(const std::string& title) {
  HeadlessWindowInfo info;
  return HeadlessFindWindow(title, &info) ? info.id : 0;
}

void ControlsTest::SetUp() {
  HeadlessReset();
  ResetWindowCore();
  dialogLog = DialogLog();
  // The baseline is taken after both resets, so ExpectNothingLeft compares against the count of a
  // fresh layer.
  gdiObjectsBefore = GdiLiveObjectCount();
}

void ControlsTest::TearDown() {
  // The running program is ended before the window layer is reset.
  HeadlessFinish();
  ResetWindowCore();
}

void ControlsTest::Restart() {
  // TearDown then SetUp, so the log and the GDI baseline are fresh for each case of a table.
  TearDown();
  SetUp();
}

void ControlsTest::ExpectNothingLeft() {
  ASSERT_FALSE(HeadlessProgramRunning());
  EXPECT_EQ(LiveWindowCount(), 0);
  EXPECT_EQ(GdiLiveObjectCount(), gdiObjectsBefore);
}
