// WinMain when the dialog cannot be created at all: DialogBoxParamA gives -1,
// and the program must not report that as a normal end. This executable
// stands in a template table without the main dialog for the program's own.
#include <gtest/gtest.h>

#include "host/headless/headless.h"
#include "user/dialog_template.h"
#include "user/window_core.h"
#include "winapi.h"

const DialogTemplate* FindDialogTemplate(int) {
  return nullptr;
}

namespace {

TEST(WinMainTest, ReturnsOneWhenTheDialogCannotBeCreated) {
  HeadlessReset();
  HeadlessStart([] {
    char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL);
  });
  EXPECT_EQ(HeadlessFinish(), 1);
  EXPECT_EQ(LiveWindowCount(), 0);
  ResetWindowCore();
}

}  // namespace
