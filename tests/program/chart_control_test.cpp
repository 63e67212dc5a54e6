// The chart control in the running program: the live chart, the zoom hot keys
// and the day-count box, driven as a user drives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_test_support.h"
#include "chart_control.h"
#include "gdi/surface.h"
#include "main_dialog.h"
#include "paint_chart.h"
#include "resource.h"
#include "rhythm_model.h"

namespace {

const std::string BOX_TITLE = Utf8(u8"Отладочная информация");

class ChartControlTest : public AppTest {
 protected:
  // The birth date typed, and the chart's next tick.
  void TypeBirthDateAndTick(const std::string& day = "10", const std::string& month = "2",
                            const std::string& year = "2024") {
    TypeBirthDate(day, month, year);
    HeadlessAdvance(1000);
  }

  RhythmState State() {
    return OnProgram([] { return rhythmState; });
  }

  // The chart's client area as the dialog's frame shows it.
  RECT ChartClientOnDialog() {
    HWND dialog = Dialog();
    return OnProgram([dialog] {
      RECT client;
      GetClientRect(chartWindow, &client);
      POINT origin = {0, 0};
      ClientToScreen(chartWindow, &origin);
      ScreenToClient(dialog, &origin);
      return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    });
  }

  std::vector<uint32_t> ChartPixelsOnScreen(const RECT& chart) {
    std::vector<uint32_t> frame;
    int width = 0;
    int height = 0;
    EXPECT_TRUE(HeadlessPixels(DialogId(), &frame, &width, &height));
    std::vector<uint32_t> pixels;
    for (LONG y = chart.top; y < chart.bottom; ++y) {
      for (LONG x = chart.left; x < chart.right; ++x) {
        pixels.push_back(frame[static_cast<size_t>(y) * width + x]);
      }
    }
    return pixels;
  }

  // The picture PaintChart draws for this state on a fresh surface.
  static std::vector<uint32_t> ExpectedChart(const RECT& chart, const RhythmState& state) {
    int width = chart.right - chart.left;
    int height = chart.bottom - chart.top;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    HDC surface = CreateSurfaceDC(pixels.data(), width, height, width);
    PaintChart(surface, RECT{0, 0, width, height}, state);
    DeleteDC(surface);
    return pixels;
  }

  int BoxCount() {
    int count = 0;
    for (const HeadlessWindowInfo& window : HeadlessWindows()) {
      count += window.title == BOX_TITLE;
    }
    return count;
  }

  // The text of the day-count box that has the keyboard.
  std::string BoxText() {
    return OnProgram([] {
      HWND box = GetParent(GetFocus());
      HWND label = GetDlgItem(box, -1);
      char text[128] = "";
      GetWindowTextA(label, text, sizeof text);
      return std::string(text);
    });
  }
};

TEST_F(ChartControlTest, TypedBirthDateShowsTheLiveChart) {
  StartProgram();
  TypeBirthDateAndTick();
  RhythmState state = State();
  ASSERT_EQ(state.daysLived, 100);
  ASSERT_TRUE(IsChartDrawable(state));
  EXPECT_EQ(RhythmPercent(state, Physical), 57);
  EXPECT_EQ(RhythmPercent(state, Intellectual), -98);
  EXPECT_EQ(RhythmPercent(state, Emotional), 90);

  // The control shows exactly the picture of the state, legend included, and
  // not the black frame of the static control underneath.
  RECT chart = ChartClientOnDialog();
  EXPECT_EQ(chart.left, 205);  // inside the sunken edge at (204, 24)
  EXPECT_EQ(chart.top, 25);
  EXPECT_TRUE(ChartPixelsOnScreen(chart) == ExpectedChart(chart, state));
}

// A period typed while the dates stay put used to wait for the next change of
// the day count, with the old curves beside the new field text.
TEST_F(ChartControlTest, PeriodEditShowsAtTheNextTick) {
  StartProgram();
  TypeBirthDateAndTick();
  RECT chart = ChartClientOnDialog();
  const struct {
    const char* text;
    double period;
  } edits[] = {{"11.5", 11.5}, {"28,5", 28.5}, {"abc", 0.0}};
  for (const auto& edit : edits) {
    ClickInto(IDC_PERIOD_PHYSICAL);
    Retype(edit.text);
    HeadlessAdvance(1000);
    RhythmState state = State();
    EXPECT_EQ(state.daysLived, 100);
    EXPECT_EQ(state.periods[Physical], edit.period) << edit.text;
    EXPECT_TRUE(ChartPixelsOnScreen(chart) == ExpectedChart(chart, state)) << edit.text;
  }
}

TEST_F(ChartControlTest, ZoomKeysStopAtTheirLimitsAndStillRepaint) {
  struct Case {
    unsigned key;
    int presses;
    int32_t limit;
  };
  const Case cases[] = {{VK_F3, 75, MAX_PIXELS_PER_DAY}, {VK_F2, 95, MIN_PIXELS_PER_DAY}};
  StartProgram();
  TypeBirthDateAndTick();
  for (const Case& c : cases) {
    for (int i = 0; i < c.presses; ++i) {
      int frames = HeadlessPresentCount(DialogId());
      ASSERT_TRUE(HeadlessHotKey(0, c.key));
      ASSERT_GT(HeadlessPresentCount(DialogId()), frames) << "press " << i;
    }
    RhythmState state = State();
    EXPECT_EQ(state.pixelsPerDay, c.limit);
    RECT chart = ChartClientOnDialog();
    EXPECT_TRUE(ChartPixelsOnScreen(chart) == ExpectedChart(chart, state));
  }
  // Ctrl+F2 is a hot key of its own: it shows the day count and does not zoom.
  ASSERT_TRUE(HeadlessHotKey(MOD_CONTROL, VK_F2));
  EXPECT_EQ(State().pixelsPerDay, MIN_PIXELS_PER_DAY);
  EXPECT_EQ(BoxCount(), 1);
}

TEST_F(ChartControlTest, DayCountBoxShowsDecimalAndHexadecimal) {
  struct Case {
    const char* day;
    const char* month;
    const char* year;
    const char* text;
  };
  const Case cases[] = {
      {"10", "2", "2024", "День № 100\n(64H)"},
      {"21", "5", "2024", "День № -1\n(FFFFFFFFH)"},
  };
  for (const Case& c : cases) {
    Restart();
    StartProgram();
    TypeBirthDateAndTick(c.day, c.month, c.year);
    ASSERT_TRUE(HeadlessHotKey(MOD_CONTROL, VK_F2));
    ASSERT_EQ(BoxCount(), 1);
    EXPECT_EQ(BoxText(), c.text);
    HeadlessKey(VK_RETURN);
    EXPECT_EQ(BoxCount(), 0);
    EXPECT_TRUE(HeadlessProgramRunning());
  }
}

TEST_F(ChartControlTest, ChartStaysLiveWhileDayCountBoxesAreOpen) {
  StartProgram();
  TypeBirthDateAndTick();
  HWND dialog = Dialog();
  ASSERT_TRUE(HeadlessHotKey(MOD_CONTROL, VK_F2));
  ASSERT_EQ(BoxCount(), 1);

  // Ticks go on: a changed date reaches the model within a second.
  HeadlessRun([dialog] { SetDlgItemInt(dialog, IDC_CALC_DAY, 21, FALSE); });
  HeadlessAdvance(1000);
  EXPECT_EQ(State().daysLived, 101);
  // So do the zoom keys, and a second Ctrl+F2 opens a second box.
  ASSERT_TRUE(HeadlessHotKey(0, VK_F3));
  EXPECT_EQ(State().pixelsPerDay, 31);
  ASSERT_TRUE(HeadlessHotKey(MOD_CONTROL, VK_F2));
  EXPECT_EQ(BoxCount(), 2);
  EXPECT_EQ(BoxText(), "День № 101\n(65H)");

  RECT chart = ChartClientOnDialog();
  EXPECT_TRUE(ChartPixelsOnScreen(chart) == ExpectedChart(chart, State()));

  HeadlessKey(VK_RETURN);
  EXPECT_EQ(BoxCount(), 1);
  HeadlessKey(VK_ESCAPE);
  EXPECT_EQ(BoxCount(), 0);
  EXPECT_TRUE(HeadlessProgramRunning());
  EXPECT_EQ(HeadlessFinish(), 0);
}

// The box used to leave the dialog enabled: typing still reached the fields
// behind it, and Esc there ended the program with the box still up.
TEST_F(ChartControlTest, TheDayCountBoxIsModalAndPassesF1On) {
  StartProgram();
  TypeBirthDateAndTick();
  ASSERT_TRUE(HeadlessHotKey(MOD_CONTROL, VK_F2));
  ASSERT_EQ(BoxCount(), 1);
  EXPECT_FALSE(OnProgram([] { return IsWindowEnabled(GetParent(chartWindow)); }));

  // The user clicks the main window and types there, then presses Esc.
  RECT field = RectOnDialog(IDC_PERIOD_PHYSICAL);
  ASSERT_TRUE(HeadlessClick(DialogId(), field.left + 3, field.top + 3));
  ASSERT_TRUE(HeadlessActivate(DialogId()));
  HeadlessType("99");
  // F1 in the box opens the web page, as F1 in the dialog does.
  HeadlessKey(VK_F1);
  EXPECT_EQ(HeadlessOpenedAddresses().size(), 1u);
  HeadlessKey(VK_ESCAPE);
  EXPECT_TRUE(HeadlessProgramRunning());
  EXPECT_EQ(BoxCount(), 0);
  HeadlessAdvance(1000);
  EXPECT_EQ(State().periods[Physical], 23.0);

  // Closed, the box gives the dialog back its keyboard.
  EXPECT_TRUE(OnProgram([] { return IsWindowEnabled(GetParent(chartWindow)); }));
  EXPECT_EQ(HeadlessActiveWindow(), DialogId());
  HeadlessKey(VK_ESCAPE);
  EXPECT_FALSE(HeadlessProgramRunning());
  EXPECT_EQ(HeadlessExitCode(), 0);
}

}  // namespace
