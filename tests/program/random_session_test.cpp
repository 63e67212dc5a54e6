// A randomised session: typed bytes of every value, editing keys, pastes,
// resizes from nothing to 8000 pixels, the hot keys and jumps in time, in a
// bounded number of steps. The program must neither crash nor stop, and once
// every box is closed again it holds exactly the drawing objects it held after
// its first paint of curves. Run under the sanitizers, this also finds leaks
// and undefined behaviour along the way.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app_test_support.h"
#include "gdi/surface.h"
#include "resource.h"
#include "rhythm_model.h"
#include "user/window_core.h"

namespace {

constexpr int SESSION_STEPS = 400;
constexpr unsigned SESSION_SEED = 20261212;

class RandomSessionTest : public AppTest {
 protected:
  std::mt19937 random{SESSION_SEED};

  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

  // Any byte sequence, valid UTF-8 or not, as a desktop could deliver it.
  std::string RandomText(int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
      switch (Pick(0, 3)) {
        case 0:
          text += static_cast<char>('0' + Pick(0, 9));
          break;
        case 1:
          text += static_cast<char>(Pick(0, 255));
          break;
        case 2:
          text += Utf8(u8"ЖжЁё№ ");
          break;
        default:
          text += static_cast<char>(Pick(32, 126));
          break;
      }
    }
    return text;
  }

  int BoxCount() {
    int count = 0;
    for (const HeadlessWindowInfo& window : HeadlessWindows()) {
      count += window.ownerId != 0;
    }
    return count;
  }

  int RandomExtent() {
    switch (Pick(0, 9)) {
      case 0:
        return 0;
      case 1:
        return Pick(0, 8000);
      default:
        return Pick(200, 1400);
    }
  }

  void RandomStep() {
    static const unsigned KEYS[] = {VK_TAB,    VK_LEFT,   VK_RIGHT, VK_HOME,  VK_END, VK_BACK,
                                    VK_DELETE, VK_RETURN, VK_F1,    VK_SPACE, VK_UP,  VK_DOWN,
                                    'A',       'C',       'X',      'V'};
    static const unsigned MODIFIERS[] = {0, 0, 0, MOD_SHIFT, MOD_CONTROL};
    switch (Pick(0, 9)) {
      case 0:
      case 1:
        HeadlessType(RandomText(Pick(1, 12)));
        break;
      case 2:
      case 3:
        HeadlessKey(KEYS[Pick(0, std::size(KEYS) - 1)],
                    MODIFIERS[Pick(0, std::size(MODIFIERS) - 1)]);
        break;
      case 4:
        HeadlessSetClipboard(RandomText(Pick(0, 10) == 0 ? 10000 : Pick(1, 40)));
        HeadlessKey('V', MOD_CONTROL);
        break;
      case 5:
        HeadlessResize(DialogId(), RandomExtent(), RandomExtent());
        break;
      case 6: {
        static const unsigned HOT_KEYS[][2] = {{0, VK_F3}, {0, VK_F2}, {MOD_CONTROL, VK_F2}};
        const unsigned* hotKey = HOT_KEYS[Pick(0, 2)];
        // Boxes nest without bound; keep a handful open at the most.
        if (hotKey[0] == MOD_CONTROL && BoxCount() >= 4) {
          HeadlessKey(VK_RETURN);
        } else {
          HeadlessHotKey(hotKey[0], hotKey[1]);
        }
        break;
      }
      case 7:
        HeadlessAdvance(Pick(0, 20) == 0 ? 100000 : static_cast<uint64_t>(Pick(0, 3000)));
        break;
      case 8: {
        HeadlessWindowInfo info;
        if (HeadlessFindWindow(MAIN_TITLE, &info)) {
          HeadlessClick(info.id, Pick(-10, info.width + 10), Pick(-10, info.height + 10));
        }
        break;
      }
      default:
        // Escape closes a box, never the dialog itself.
        if (BoxCount() > 0) {
          HeadlessKey(VK_ESCAPE);
        }
        break;
    }
  }
};

TEST_F(RandomSessionTest, NoCrashNoLeakAndNoNewDrawingObjects) {
  StartProgram();
  TypeBirthDate();
  HeadlessAdvance(1000);
  ASSERT_TRUE(OnProgram([] { return IsChartDrawable(rhythmState); }));
  int objectsAfterFirstPaint = OnProgram([] { return GdiLiveObjectCount(); });

  for (int step = 0; step < SESSION_STEPS; ++step) {
    RandomStep();
    ASSERT_TRUE(HeadlessProgramRunning()) << "step " << step;
  }

  for (int i = 0; i < 50 && BoxCount() > 0; ++i) {
    HeadlessKey(VK_RETURN);
  }
  ASSERT_EQ(BoxCount(), 0);
  HeadlessResize(DialogId(), 700, 400);
  HeadlessAdvance(2000);
  EXPECT_EQ(OnProgram([] { return GdiLiveObjectCount(); }), objectsAfterFirstPaint);
  int32_t zoom = OnProgram([] { return rhythmState.pixelsPerDay; });
  EXPECT_GE(zoom, 10);
  EXPECT_LE(zoom, 100);

  HeadlessKey(VK_ESCAPE);
  EXPECT_FALSE(HeadlessProgramRunning());
  EXPECT_EQ(HeadlessFinish(), 0);
}

}  // namespace
