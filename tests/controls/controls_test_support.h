// What the control tests share: a fixture that resets the layer and the
// headless host around each case and checks that a finished dialog left no
// window and no GDI object behind, a dialog procedure that records what the
// dialog manager sends it, and helpers that run code on the program's thread.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "system_pixel.h"
#include "test_templates.h"
#include "user/window_core.h"
#include "winapi.h"

// Posted to the test dialog: opens a message box with the texts in
// dialogLog.boxText / boxCaption and records its result in boxResults.
constexpr UINT WM_TEST_OPEN_BOX = WM_USER + 100;

struct CommandRecord {
  int id;
  int code;
};

// What TestDialogProc saw. Read by the test between driver calls, when the
// program is idle.
struct DialogLog {
  HWND dialog;
  std::vector<UINT> messages;  // WM_SIZE, WM_SETFONT, WM_INITDIALOG, in order
  LPARAM firstSize;            // lParam of the first WM_SIZE
  HFONT font;                  // the font of WM_SETFONT
  HWND initFocusParam;         // wParam of WM_INITDIALOG
  LPARAM initParam;
  std::vector<CommandRecord> commands;
  std::vector<HELPINFO> helps;
  int ticks;            // WM_TIMER count (the dialog runs a 100 ms timer)
  int hotKeys;          // WM_HOTKEY count (the dialog registers F3)
  bool endOnOk;         // end the dialog with IDOK on WM_COMMAND IDOK
  std::string boxText;  // for WM_TEST_OPEN_BOX
  std::string boxCaption;
  std::vector<int> boxResults;
};

extern DialogLog dialogLog;

INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Starts DialogBoxParamA(templateId) as the program; its result is the exit code.
void StartDialog(int templateId, LPARAM param = 0);

// Runs f on the program's thread and returns its result.
template <typename F>
auto OnProgram(F f) -> decltype(f()) {
  decltype(f()) result{};
  HeadlessRun([&] { result = f(); });
  return result;
}

// Narrow literals here are code page 1251, as in the program; the headless
// host speaks UTF-8, so texts for it are written as u8"..." and passed through this.
inline std::string Utf8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

HWND Item(int id);
int FocusId();  // control id of the focus; 0 for none or a top-level window
std::string TextOf(int id);
void SetText(int id, const std::string& text);
// EM_GETSEL of a control: start, end.
std::pair<int, int> SelectionOf(int id);
// The control's client rectangle in the client pixels of its top-level window.
RECT ClientOnTop(HWND control);
// The headless id of the window with this title (UTF-8); 0 when not there.
int WindowId(const std::string& title);

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Ends the case's program and starts afresh, for a table of cases that each
  // need a new one.
  void Restart();
  // After the program ended: no window left and the GDI objects of SetUp.
  void ExpectNothingLeft();
  int gdiObjectsBefore = 0;
};
