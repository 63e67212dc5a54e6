// The whole program driven end to end on the headless host: WinMain, the main
// dialog and its controls, the model's tick and the chart, through the keys,
// clicks, resizes and clock a user and the desktop would give it.
#include <string>
#include <vector>

#include "app_test_support.h"
#include "chart_control.h"
#include "gdi/surface.h"
#include "main_dialog.h"
#include "resource.h"
#include "rhythm_model.h"
#include "system_pixel.h"
#include "user/window_core.h"

namespace {

using MainDialogTest = AppTest;

TEST_F(MainDialogTest, StartsWithTodayDefaultPeriodsEmptyBirthDateAndFocusOnBirthDay) {
  StartProgram();
  HeadlessWindowInfo info;
  ASSERT_TRUE(HeadlessFindWindow(MAIN_TITLE, &info));
  EXPECT_TRUE(info.shown);
  EXPECT_TRUE(info.resizable);
  // 438 x 206 dialog units with base units 6 x 13.
  EXPECT_EQ(info.width, 657);
  EXPECT_EQ(info.height, 335);

  const std::pair<int, const char*> fields[] = {
      {IDC_BIRTH_DAY, ""},         {IDC_BIRTH_MONTH, ""},           {IDC_BIRTH_YEAR, ""},
      {IDC_CALC_DAY, "20"},        {IDC_CALC_MONTH, "5"},           {IDC_CALC_YEAR, "2024"},
      {IDC_PERIOD_PHYSICAL, "23"}, {IDC_PERIOD_INTELLECTUAL, "33"}, {IDC_PERIOD_EMOTIONAL, "28"},
  };
  for (const auto& [id, text] : fields) {
    EXPECT_EQ(TextOf(id), text) << "field " << id;
  }
  EXPECT_EQ(FocusId(), IDC_BIRTH_DAY);
  EXPECT_EQ(OnProgram([] { return chartWindow; }), Item(IDC_CHART));
}

// Tab walks the nine fields in template order and wraps; nothing else, not
// even the chart, takes the focus. Shift+Tab walks back.
TEST_F(MainDialogTest, TabVisitsTheNineFieldsInOrder) {
  StartProgram();
  const int order[] = {IDC_BIRTH_DAY,       IDC_BIRTH_MONTH,         IDC_BIRTH_YEAR,
                       IDC_CALC_DAY,        IDC_CALC_MONTH,          IDC_CALC_YEAR,
                       IDC_PERIOD_PHYSICAL, IDC_PERIOD_INTELLECTUAL, IDC_PERIOD_EMOTIONAL};
  constexpr int COUNT = sizeof order / sizeof order[0];
  for (int i = 1; i <= COUNT; ++i) {
    HeadlessKey(VK_TAB);
    EXPECT_EQ(FocusId(), order[i % COUNT]) << "after " << i << " Tab";
  }
  HeadlessKey(VK_TAB, MOD_SHIFT);
  EXPECT_EQ(FocusId(), IDC_PERIOD_EMOTIONAL);
}

TEST_F(MainDialogTest, TypedBirthDateReachesTheModelAtTheNextTick) {
  StartProgram();
  HeadlessAdvance(TICK_INTERVAL_MS);  // the first tick: no birth date yet
  EXPECT_EQ(rhythmState.birthDayNumber, -1);
  EXPECT_EQ(rhythmState.calcDayNumber, DayNumber(20, 5, 2024));

  // 10 February 2024 is 100 days before the calculation date.
  TypeBirthDate();
  EXPECT_EQ(TextOf(IDC_BIRTH_YEAR), "2024");
  HeadlessAdvance(TICK_INTERVAL_MS - 1);
  EXPECT_EQ(rhythmState.birthDayNumber, -1) << "read before the tick";
  HeadlessAdvance(1);
  EXPECT_EQ(rhythmState.birthDayNumber, DayNumber(10, 2, 2024));
  EXPECT_EQ(rhythmState.daysLived, 100);
  EXPECT_EQ(rhythmState.periods[Physical], 23.0);
  EXPECT_EQ(rhythmState.periods[Intellectual], 33.0);
  EXPECT_EQ(rhythmState.periods[Emotional], 28.0);
}

// A second click within half a second used to count as a double click even in
// another field: the focus stayed put and "77" went into the first field.
TEST_F(MainDialogTest, AQuickClickIntoTheNextFieldMovesTheFocusThere) {
  StartProgram();
  RECT physical = RectOnDialog(IDC_PERIOD_PHYSICAL);
  RECT intellectual = RectOnDialog(IDC_PERIOD_INTELLECTUAL);
  // Both clicks near the fields' shared edge, a quarter second apart.
  ASSERT_TRUE(HeadlessClick(DialogId(), physical.left + 5, physical.bottom - 2));
  HeadlessAdvance(250);
  ASSERT_TRUE(HeadlessClick(DialogId(), intellectual.left + 5, intellectual.top + 1));
  EXPECT_EQ(FocusId(), IDC_PERIOD_INTELLECTUAL);
  HeadlessKey(VK_END);
  HeadlessType("77");
  EXPECT_EQ(TextOf(IDC_PERIOD_PHYSICAL), "23");
  EXPECT_EQ(TextOf(IDC_PERIOD_INTELLECTUAL), "3377");
}

TEST_F(MainDialogTest, DateFieldsTakeDigitsOnlyPeriodFieldsAnyText) {
  StartProgram();
  struct Case {
    int id;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {IDC_BIRTH_DAY, "1x2", "12"},
      {IDC_BIRTH_YEAR, "-19.5e1", "1951"},
      {IDC_CALC_MONTH, "abc", "5"},  // refused letters leave the selected text
      {IDC_PERIOD_PHYSICAL, "2.5e1x", "2.5e1x"},
      {IDC_PERIOD_EMOTIONAL, "-0,5", "-0,5"},
  };
  for (const Case& c : cases) {
    ClickInto(c.id);
    Retype(c.typed);
    EXPECT_EQ(TextOf(c.id), c.shown) << "typed " << c.typed;
  }
}

TEST_F(MainDialogTest, LongPasteNeitherCrashesNorHangsAndPeriodsReadTheirFirst31Characters) {
  StartProgram();
  HeadlessType("10");
  HeadlessKey(VK_TAB);
  HeadlessType("2");
  HeadlessKey(VK_TAB);
  HeadlessType("2024");

  // A period of "1" followed by 9,999 zeros: the tick reads only the first
  // 31 characters, so the period is 1e30.
  ClickInto(IDC_PERIOD_PHYSICAL);
  HeadlessSetClipboard("1" + std::string(9999, '0'));
  HeadlessKey('A', MOD_CONTROL);
  HeadlessKey('V', MOD_CONTROL);
  HWND field = Item(IDC_PERIOD_PHYSICAL);
  EXPECT_EQ(OnProgram([field] { return GetWindowTextLengthA(field); }), 10000);

  // 10,000 digits in a date field read as 0, as a number above 4,294,967,295.
  ClickInto(IDC_CALC_YEAR);
  HeadlessSetClipboard(std::string(10000, '9'));
  HeadlessKey('A', MOD_CONTROL);
  HeadlessKey('V', MOD_CONTROL);
  HeadlessAdvance(TICK_INTERVAL_MS);
  EXPECT_EQ(rhythmState.calcDayNumber, DayNumber(20, 5, 0));
  EXPECT_FALSE(IsChartDrawable(rhythmState));

  // Back to a drawable date: the periods are read, through the 32-byte buffer.
  Retype("2024");
  HeadlessAdvance(TICK_INTERVAL_MS);
  EXPECT_EQ(rhythmState.daysLived, 100);
  EXPECT_EQ(rhythmState.periods[Physical], 1e30);
  EXPECT_EQ(rhythmState.periods[Intellectual], 33.0);
  EXPECT_TRUE(HeadlessProgramRunning());
}

TEST_F(MainDialogTest, ResizeMovesOnlyTheChartAndTheMinimumSizeHolds) {
  StartProgram();
  int id = DialogId();
  RECT birthDayBefore = RectOnDialog(IDC_BIRTH_DAY);
  struct Case {
    int width;  // asked of the host
    int height;
    int clientWidth;  // what the dialog gets: at least 500 x 362 with the frame
    int clientHeight;
  };
  const Case cases[] = {
      {800, 500, 800, 500},
      {657, 335, 657, 335},
      {100, 100, MIN_WINDOW_WIDTH - NONCLIENT_WIDTH, MIN_WINDOW_HEIGHT - NONCLIENT_HEIGHT},
      {1920, 1080, 1920, 1080},
      {0, 2000, MIN_WINDOW_WIDTH - NONCLIENT_WIDTH, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ASSERT_TRUE(HeadlessResize(id, c.width, c.height));
    HWND dialog = Dialog();
    RECT client = OnProgram([dialog] {
      RECT r = {0, 0, 0, 0};
      GetClientRect(dialog, &r);
      return r;
    });
    EXPECT_EQ(client.right, c.clientWidth);
    EXPECT_EQ(client.bottom, c.clientHeight);
    RECT chart = RectOnDialog(IDC_CHART);
    EXPECT_EQ(chart.left, CHART_LEFT);
    EXPECT_EQ(chart.top, CHART_TOP);
    EXPECT_EQ(chart.right, c.clientWidth - CHART_RIGHT_MARGIN);
    EXPECT_EQ(chart.bottom, c.clientHeight - CHART_BOTTOM_MARGIN);
    RECT birthDay = RectOnDialog(IDC_BIRTH_DAY);
    EXPECT_EQ(birthDay.left, birthDayBefore.left);
    EXPECT_EQ(birthDay.top, birthDayBefore.top);
  }
  HeadlessWindowInfo info;
  ASSERT_TRUE(HeadlessFindWindow(MAIN_TITLE, &info));
  EXPECT_EQ(info.minWidth, MIN_WINDOW_WIDTH - NONCLIENT_WIDTH);
  EXPECT_EQ(info.minHeight, MIN_WINDOW_HEIGHT - NONCLIENT_HEIGHT);
}

// A tick that changes the chart sends the host only the chart's client area;
// a resize sends the whole window. Either way the host's frame is the frame a
// full repaint gives.
TEST_F(MainDialogTest, TickRepaintPresentsOnlyTheChartAndTheFrameEqualsAFullRepaint) {
  StartProgram();
  const int id = DialogId();
  const HWND dialog = Dialog();
  const HWND chart = Item(IDC_CHART);
  auto chartClient = [&] {
    return OnProgram([dialog, chart] {
      RECT r = {0, 0, 0, 0};
      GetClientRect(chart, &r);
      POINT origin = {0, 0};
      ClientToScreen(chart, &origin);
      ScreenToClient(dialog, &origin);
      return RECT{origin.x, origin.y, origin.x + r.right, origin.y + r.bottom};
    });
  };
  auto expectFullRepaintGivesTheSameFrame = [&] {
    std::vector<uint32_t> shown;
    ASSERT_TRUE(HeadlessPixels(id, &shown, nullptr, nullptr));
    HeadlessRun([dialog] { InvalidateRect(dialog, nullptr, TRUE); });
    std::vector<uint32_t> repainted;
    ASSERT_TRUE(HeadlessPixels(id, &repainted, nullptr, nullptr));
    EXPECT_TRUE(shown == repainted);
  };
  const int sizes[][2] = {{657, 335}, {1920, 1080}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
    ASSERT_TRUE(HeadlessResize(id, size[0], size[1]));
    RECT all = HeadlessLastPresentedRect(id);
    EXPECT_EQ(all.left, 0);
    EXPECT_EQ(all.top, 0);
    EXPECT_EQ(all.right, size[0]);
    EXPECT_EQ(all.bottom, size[1]);
    expectFullRepaintGivesTheSameFrame();
    // A new birth date changes the chart at the next tick.
    TypeBirthDate("10", "2", size[0] == 657 ? "2024" : "2023");
    // Typing repaints the fields and their carets, each sent alone.
    expectFullRepaintGivesTheSameFrame();
    const int presents = HeadlessPresentCount(id);
    HeadlessAdvance(TICK_INTERVAL_MS);
    EXPECT_GT(HeadlessPresentCount(id), presents);
    RECT sent = HeadlessLastPresentedRect(id);
    RECT expected = chartClient();
    EXPECT_EQ(sent.left, expected.left);
    EXPECT_EQ(sent.top, expected.top);
    EXPECT_EQ(sent.right, expected.right);
    EXPECT_EQ(sent.bottom, expected.bottom);
    expectFullRepaintGivesTheSameFrame();
  }
}

// A minimised window reports a client area smaller than the chart's margins;
// the chart then gets an empty size, never a negative one.
TEST(ChartExtentTest, NeverNegative) {
  const int cases[][3] = {
      // client, margins, chart
      {0, 214, 0},     {213, 214, 0}, {214, 214, 0},  {215, 214, 1},
      {657, 214, 443}, {20, 31, 0},   {335, 31, 304}, {65535, 31, 65504},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChartExtent(c[0], c[1]), c[2]) << c[0] << " - " << c[1];
  }
}

TEST_F(MainDialogTest, ClientAreaSmallerThanTheMarginsGivesAnEmptyChart) {
  StartProgram();
  struct Case {
    int width;
    int height;
    int chartWidth;
    int chartHeight;
  };
  const Case cases[] = {
      {0, 0, 0, 0}, {213, 30, 0, 0}, {214, 31, 0, 0}, {215, 32, 1, 1}, {300, 20, 86, 0},
  };
  HWND dialog = Dialog();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    RECT chart = OnProgram([dialog, c] {
      SendMessageA(dialog, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(c.width, c.height));
      RECT r = {0, 0, 0, 0};
      GetWindowRect(chartWindow, &r);
      return r;
    });
    EXPECT_EQ(chart.right - chart.left, c.chartWidth);
    EXPECT_EQ(chart.bottom - chart.top, c.chartHeight);
  }
  HeadlessAdvance(TICK_INTERVAL_MS);  // paints at the empty size do no harm
  EXPECT_TRUE(HeadlessProgramRunning());
}

TEST_F(MainDialogTest, EnterDoesNothing) {
  StartProgram();
  HeadlessKey(VK_RETURN);
  HeadlessAdvance(TICK_INTERVAL_MS);
  EXPECT_TRUE(HeadlessProgramRunning());
  EXPECT_NE(DialogId(), 0);
}

TEST_F(MainDialogTest, EscapeEndsTheProgramWithZero) {
  StartProgram();
  HeadlessType("1");
  HeadlessKey(VK_ESCAPE);
  EXPECT_FALSE(HeadlessProgramRunning());
  EXPECT_EQ(HeadlessExitCode(), 0);
  EXPECT_EQ(LiveWindowCount(), 0);
}

TEST_F(MainDialogTest, CloseBoxEndsTheProgramWithZero) {
  StartProgram();
  ASSERT_TRUE(HeadlessClose(DialogId()));
  EXPECT_FALSE(HeadlessProgramRunning());
  EXPECT_EQ(HeadlessExitCode(), 0);
  EXPECT_EQ(LiveWindowCount(), 0);
}

TEST_F(MainDialogTest, F1HandsTheWebPageToTheOpenerAndAFailingOpenerChangesNothing) {
  StartProgram();
  HeadlessKey(VK_F1);
  EXPECT_EQ(HeadlessOpenedAddresses(), std::vector<std::string>{WEB_PAGE_ADDRESS});
  EXPECT_EQ(std::string(WEB_PAGE_ADDRESS).substr(0, 7), "http://");
  EXPECT_NE(std::string(WEB_PAGE_ADDRESS).find("/kadenzo.htm"), std::string::npos);

  HeadlessSetOpenerWorks(false);
  ClickInto(IDC_CALC_DAY);
  HeadlessKey(VK_F1);
  EXPECT_TRUE(HeadlessProgramRunning());
  EXPECT_EQ(FocusId(), IDC_CALC_DAY);
  HeadlessKey(VK_ESCAPE);
  EXPECT_EQ(HeadlessExitCode(), 0);
}

// The dialog as a user sees it, written to main_dialog.png in the test's
// build folder for a look, with probes at the corners the layout fixes.
TEST_F(MainDialogTest, SnapshotShowsTheLayout) {
  StartProgram();
  HeadlessType("10");
  HeadlessKey(VK_TAB);
  HeadlessType("2");
  HeadlessKey(VK_TAB);
  HeadlessType("2024");
  HeadlessAdvance(TICK_INTERVAL_MS);
  int id = DialogId();
  EXPECT_TRUE(HeadlessWritePng(id, std::string(E2E_OUTPUT_DIR) + "/main_dialog.png"));

  const uint32_t FACE = SystemPixel(COLOR_BTNFACE);
  const uint32_t SHADOW = SystemPixel(COLOR_BTNSHADOW);
  const uint32_t WHITE = 0xFFFFFF;
  EXPECT_EQ(HeadlessPixel(id, 2, 2), FACE);
  // The chart's sunken edge sits at (204, 24); its picture starts inside it
  // with the white background.
  EXPECT_EQ(HeadlessPixel(id, CHART_LEFT, CHART_TOP), SHADOW);
  EXPECT_EQ(HeadlessPixel(id, CHART_LEFT + 1, CHART_TOP + 1), WHITE);
  EXPECT_EQ(HeadlessPixel(id, CHART_LEFT - 1, CHART_TOP - 1), FACE);
  // The birth day field at 80, 20 dialog units: (120, 33) pixels, with a
  // sunken two-pixel edge.
  EXPECT_EQ(HeadlessPixel(id, 120, 33), SHADOW);
  EXPECT_EQ(HeadlessPixel(id, 119, 32), FACE);
  // The physical curve is drawn: the picture shows pure green somewhere.
  std::vector<uint32_t> pixels;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(HeadlessPixels(id, &pixels, &width, &height));
  int green = 0;
  for (uint32_t p : pixels) {
    green += p == 0x00FF00 ? 1 : 0;
  }
  EXPECT_GT(green, 100);
}

}  // namespace
