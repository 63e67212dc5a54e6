// What the program's end-to-end tests share: a fixture that runs WinMain on
// the headless host as a fresh process would (state at its start values, no
// chart handle yet), and helpers that read the dialog on the program's thread.
//
// The headless host's local time at the start of each case is Monday
// 2024-05-20 10:00, so the calculation date reads 20.5.2024.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/headless/headless.h"
#include "winapi.h"

// The dialog's title as the host shows it (UTF-8).
extern const std::string MAIN_TITLE;

// The headless host speaks UTF-8, while narrow literals here are code page
// 1251 as in the program: host texts are written as u8"..." and passed on.
inline std::string Utf8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

// Runs code on the program's thread while it is idle; returns its result.
template <typename F>
auto OnProgram(F f) -> decltype(f()) {
  decltype(f()) result{};
  HeadlessRun([&] { result = f(); });
  return result;
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Ends the case's program and starts afresh, for a table of cases that each
  // need a new one.
  void Restart();

  // Starts WinMain as the program; returns when the dialog is idle.
  void StartProgram();
  // The main dialog, its headless window id and one of its controls.
  HWND Dialog();
  int DialogId();
  HWND Item(int id);
  std::string TextOf(int id);
  int FocusId();  // control id of the focus; 0 for none
  // Selects all of the focused field's text and types over it.
  void Retype(const std::string& text);
  // Focuses a field the way a user would: by clicking into it.
  void ClickInto(int id);
  // Clicks into the birth day and types over the three birth date fields,
  // tabbing between them. The headless clock reads 20.5.2024; 10.2.2024 is
  // 100 days before it.
  void TypeBirthDate(const std::string& day = "10", const std::string& month = "2",
                     const std::string& year = "2024");
  // A control's window rectangle in the dialog's client pixels.
  RECT RectOnDialog(int id);
};
