// Shared parts of the program's end-to-end tests; see app_test_support.h.
#include "app_test_support.h"

#include "chart_control.h"
#include "main_dialog.h"
#include "resource.h"
#include "rhythm_model.h"
#include "user/window_core.h"

// Sets up the end-to-end fixture. SetUp resets the headless host and the program's globals to a
// fresh process's values, and StartProgram runs WinMain on the host. The helpers find the dialog
// as the chart's parent and read its controls on the program's thread, so they need StartProgram
// to have run first.
const std::string MAIN_TITLE = Utf8(u8"Программа расчета биоритмов");

void AppTest::SetUp() {
  HeadlessReset();
  // What a fresh process starts with: the program keeps these for its run.
  rhythmState = RHYTHM_STATE_START;
  chartWindow = nullptr;
  savedChartProc = nullptr;
}

void AppTest::TearDown() {
  HeadlessFinish();
  ResetWindowCore();
}

void AppTest::Restart() {
  // TearDown comes first, so the running program finishes before its globals return to their start
  // values.
  TearDown();
  SetUp();
}

void AppTest::StartProgram() {
  HeadlessStart([] {
    char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL);
  });
  ASSERT_TRUE(HeadlessProgramRunning());
}

HWND AppTest::Dialog() {
  // This stays null until the program has stored chartWindow.
  return OnProgram([] { return chartWindow != nullptr ? GetParent(chartWindow) : nullptr; });
}

int AppTest::DialogId() {
  HeadlessWindowInfo info;
  // This is 0 when no host window bears MAIN_TITLE, for example after the program has ended.
  return HeadlessFindWindow(MAIN_TITLE, &info) ? info.id : 0;
}

HWND AppTest::Item(int id) {
  HWND dialog = Dialog();
  return OnProgram([dialog, id] { return GetDlgItem(dialog, id); });
}

std::string AppTest::TextOf(int id) {
  HWND item = Item(id);
  return OnProgram([item] {
    char text[256] = "";
    GetWindowTextA(item, text, sizeof text);
    return std::string(text);
  });
}

int AppTest::FocusId() {
  return OnProgram([] {
    HWND focus = GetFocus();
    return focus != nullptr ? GetDlgCtrlID(focus) : 0;
  });
}

void AppTest::Retype(const std::string& text) {
  HeadlessKey('A', MOD_CONTROL);
  HeadlessType(text);
}

RECT AppTest::RectOnDialog(int id) {
  HWND dialog = Dialog();
  HWND item = Item(id);
  return OnProgram([dialog, item] {
    RECT r = {0, 0, 0, 0};
    GetWindowRect(item, &r);
    // GetWindowRect gives screen coordinates, so both corners are converted into the dialog's
    // client pixels, which is where HeadlessClick aims.
    POINT topLeft = {r.left, r.top};
    POINT bottomRight = {r.right, r.bottom};
    ScreenToClient(dialog, &topLeft);
    ScreenToClient(dialog, &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  });
}

void AppTest::ClickInto(int id) {
  RECT r = RectOnDialog(id);
  ASSERT_TRUE(HeadlessClick(DialogId(), (r.left + r.right) / 2, (r.top + r.bottom) / 2));
  // A gtest ASSERT here returns only from this helper, so callers go on after a failed click.
  ASSERT_EQ(FocusId(), id);
}

void AppTest::TypeBirthDate(const std::string& day, const std::string& month,
                            const std::string& year) {
  ClickInto(IDC_BIRTH_DAY);
  Retype(day);
  HeadlessKey(VK_TAB);
  Retype(month);
  HeadlessKey(VK_TAB);
  Retype(year);
}
