// Static controls and buttons: frames and their notifications, group boxes
// letting clicks through, and the ways a push button is clicked.
#include "controls_test_support.h"

namespace {

using StaticButtonTest = ControlsTest;

constexpr int FRAME_ID = 200;

int ClicksOf(int id, int code) {
  int n = 0;
  for (const CommandRecord& c : dialogLog.commands) {
    n += c.id == id && c.code == code;
  }
  return n;
}

TEST_F(StaticButtonTest, BlackFrameDrawsOnePixelInsideItsSunkenEdgeAndNotifies) {
  StartDialog(TEST_DIALOG);
  const uint32_t FACE = SystemPixel(COLOR_BTNFACE);
  const uint32_t SHADOW = SystemPixel(COLOR_BTNSHADOW);
  const uint32_t WHITE = SystemPixel(COLOR_BTNHIGHLIGHT);
  HWND frame = OnProgram([] {
    return CreateWindowExA(WS_EX_STATICEDGE, "STATIC", "",
                           WS_CHILD | WS_VISIBLE | SS_BLACKFRAME | SS_NOTIFY, 160, 10, 60, 40,
                           dialogLog.dialog, reinterpret_cast<HMENU>(FRAME_ID), nullptr, nullptr);
  });
  ASSERT_NE(frame, nullptr);
  HeadlessAdvance(10);
  int top = WindowId("Test form");
  // Window at (160,10); the static edge is one pixel, the frame the next.
  EXPECT_EQ(HeadlessPixel(top, 160, 10), SHADOW);
  EXPECT_EQ(HeadlessPixel(top, 161, 11), SystemPixel(COLOR_WINDOWFRAME));
  EXPECT_EQ(HeadlessPixel(top, 218, 48), SystemPixel(COLOR_WINDOWFRAME));
  EXPECT_EQ(HeadlessPixel(top, 219, 49), WHITE);
  EXPECT_EQ(HeadlessPixel(top, 162, 12), FACE);  // the inside is the dialog's
  EXPECT_EQ(HeadlessPixel(top, 190, 30), FACE);

  ASSERT_TRUE(HeadlessClick(top, 190, 30));
  EXPECT_EQ(ClicksOf(FRAME_ID, STN_CLICKED), 1);
}

TEST_F(StaticButtonTest, LabelsAndGroupBoxesPaintInTheDialogColours) {
  StartDialog(TEST_DIALOG);
  const uint32_t FACE = SystemPixel(COLOR_BTNFACE);
  const uint32_t SHADOW = SystemPixel(COLOR_BTNSHADOW);
  const uint32_t WHITE = SystemPixel(COLOR_BTNHIGHLIGHT);
  int top = WindowId("Test form");
  RECT group = ClientOnTop(Item(TEST_GROUP));
  int middle = (group.top + group.bottom) / 2;
  // The etched frame: shadow outside, highlight inside, on the left side.
  EXPECT_EQ(HeadlessPixel(top, group.left, middle), SHADOW);
  EXPECT_EQ(HeadlessPixel(top, group.left + 1, middle), WHITE);
  // The caption interrupts the top line; the frame's inside is the dialog's.
  EXPECT_EQ(HeadlessPixel(top, group.left + 3, middle), FACE);
  RECT label = ClientOnTop(Item(TEST_LABEL));
  EXPECT_EQ(HeadlessPixel(top, label.right - 1, label.top), FACE);
  int dark = 0;
  for (int y = label.top; y < label.bottom; ++y) {
    for (int x = label.left; x < label.right; ++x) {
      dark += HeadlessPixel(top, x, y) < 0x404040u;
    }
  }
  EXPECT_GT(dark, 10);  // the text is there
}

TEST_F(StaticButtonTest, APushButtonIsClickedByMouseSpaceAndBmClick) {
  StartDialog(TEST_DIALOG);
  int top = WindowId("Test form");
  RECT button = ClientOnTop(Item(TEST_BUTTON));
  int x = (button.left + button.right) / 2;
  int y = (button.top + button.bottom) / 2;

  ASSERT_TRUE(HeadlessClick(top, x, y));
  EXPECT_EQ(ClicksOf(TEST_BUTTON, BN_CLICKED), 1);
  EXPECT_EQ(FocusId(), TEST_BUTTON);

  // Pressed while the key is down, clicked when it comes up.
  HeadlessKeyDown(VK_SPACE);
  EXPECT_EQ(OnProgram([] {
              return SendDlgItemMessageA(dialogLog.dialog, TEST_BUTTON, BM_GETSTATE, 0, 0);
            }),
            BST_PUSHED | BST_FOCUS);
  EXPECT_EQ(ClicksOf(TEST_BUTTON, BN_CLICKED), 1);
  HeadlessKeyUp(VK_SPACE);
  EXPECT_EQ(ClicksOf(TEST_BUTTON, BN_CLICKED), 2);

  HeadlessRun([] { SendDlgItemMessageA(dialogLog.dialog, TEST_BUTTON, BM_CLICK, 0, 0); });
  EXPECT_EQ(ClicksOf(TEST_BUTTON, BN_CLICKED), 3);

  // Pressed, then released away from it: no click.
  ASSERT_TRUE(HeadlessDrag(top, x, y, button.right + 20, y));
  EXPECT_EQ(ClicksOf(TEST_BUTTON, BN_CLICKED), 3);
  EXPECT_EQ(OnProgram([] {
              return SendDlgItemMessageA(dialogLog.dialog, TEST_BUTTON, BM_GETSTATE, 0, 0);
            }),
            BST_FOCUS);
}

TEST_F(StaticButtonTest, ADisabledButtonIsNotClicked) {
  StartDialog(TEST_DIALOG);
  HeadlessRun([] { EnableWindow(GetDlgItem(dialogLog.dialog, TEST_BUTTON), FALSE); });
  HeadlessRun([] { SendDlgItemMessageA(dialogLog.dialog, TEST_BUTTON, BM_CLICK, 0, 0); });
  EXPECT_EQ(ClicksOf(TEST_BUTTON, BN_CLICKED), 0);
}

}  // namespace
