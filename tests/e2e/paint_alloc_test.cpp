// Painting allocates nothing once its caches are warm: the chart picture with
// its legend, DrawTextA's layouts, and a whole round of the program's own
// paints and presents on the headless host.
//
// Every heap block is counted where it is made, on the thread under test
// only: in this executable's malloc, calloc and realloc, which stand in for
// the C library's for the whole process (the C++ run time's operator new and
// FreeType allocate through them). Under AddressSanitizer, whose allocator
// must keep the heap, its allocation hook counts instead.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app_test_support.h"
#include "chart_control.h"
#include "main_dialog.h"
#include "paint_chart.h"
#include "resource.h"
#include "rhythm_model.h"
#include "test_surface.h"

namespace {

thread_local bool countHere = false;
std::atomic<long> blocks{0};

void CountBlock() {
  if (countHere) {
    blocks.fetch_add(1, std::memory_order_relaxed);
  }
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizers' public allocator interface, which GCC does not ship
// as a header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {

const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks(
    [](const volatile void*, size_t) { CountBlock(); }, [](const volatile void*) {});

}  // namespace
#else
// glibc's own entry points, which its malloc, calloc and realloc are.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);

void* malloc(size_t size) noexcept {
  CountBlock();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
  CountBlock();
  return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) noexcept {
  CountBlock();
  return __libc_realloc(block, size);
}
}
#endif

namespace {

// Heap blocks made by f on this thread.
template <typename F>
long BlocksMadeBy(F f) {
  long before = blocks.load();
  countHere = true;
  f();
  countHere = false;
  return blocks.load() - before;
}

RhythmState DrawableState(int32_t daysLived, int pixelsPerDay = 30) {
  RhythmState state = RHYTHM_STATE_START;
  state.pixelsPerDay = pixelsPerDay;
  state.calcDayNumber = 800000;
  state.birthDayNumber = state.calcDayNumber - daysLived;
  state.daysLived = daysLived;
  for (int r = 0; r < RHYTHM_COUNT; ++r) {
    state.periods[r] = RHYTHM_TABLE[r].defaultPeriod;
  }
  return state;
}

// The counter itself: a test that cannot see a block proves nothing.
TEST(PaintAllocation, TheCounterSeesBlocksOfThisThread) {
  EXPECT_GE(BlocksMadeBy([] { delete new std::string(100, 'x'); }), 1);
  EXPECT_EQ(BlocksMadeBy([] {}), 0);
}

// Days whose legends between them show many percentages; the warm-up renders
// every glyph the counted paints need.
constexpr int32_t DAYS[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 117, 250, 999};

// Drawn at once, and batched as a window paints (GdiFlush as EndPaint).
TEST(PaintAllocation, ChartPaintsWithLegendAllocateNothingOnceWarm) {
  struct Size {
    int width;
    int height;
    bool batched;
  };
  for (Size size : {Size{657, 335, false}, Size{1920, 1080, false}, Size{1920, 1080, true}}) {
    TestSurface surface(size.width, size.height);
    SetSurfaceBatching(surface.dc, size.batched);
    RECT rc = {0, 0, size.width, size.height};
    // The batch sizes its storage for the most calls a paint has made: the
    // warm-up paints at each zoom the counted rounds use.
    for (int32_t days : DAYS) {
      for (int zoom = 10; zoom <= 30; zoom += 10) {
        PaintChart(surface.dc, rc, DrawableState(days, zoom));
        GdiFlush();
      }
    }
    long made = BlocksMadeBy([&] {
      for (int round = 0; round < 3; ++round) {
        for (int32_t days : DAYS) {
          PaintChart(surface.dc, rc, DrawableState(days, 10 + 10 * round));
          GdiFlush();
        }
      }
    });
    EXPECT_EQ(made, 0) << size.width << " x " << size.height << (size.batched ? ", batched" : "");
  }
}

// Each layout DrawTextA knows, drawn and measured; a second time they must
// reuse what the first one set up.
TEST(PaintAllocation, DrawTextLayoutsAllocateNothingOnceWarm) {
  struct Case {
    const char* text;
    UINT format;
  } cases[] = {
      {"Physical: 100%", 0},
      {"&Open the && file", DT_SINGLELINE | DT_VCENTER | DT_CENTER},
      {"one\r\ntwo\nthree\rfour", DT_RIGHT},
      {"a long line of words that wraps at the edge of the box", DT_WORDBREAK},
      {"Averyveryverylongwordthatmustbreakinside and more", DT_WORDBREAK | DT_CENTER},
      {"a line much wider than the box is cut", DT_END_ELLIPSIS | DT_SINGLELINE},
      {"tabs\tand\tmore\ttabs\twrapped", DT_EXPANDTABS | DT_WORDBREAK | DT_END_ELLIPSIS},
      {"measure\nme &please", DT_CALCRECT | DT_WORDBREAK},
  };
  TestSurface surface(200, 120);
  auto drawAll = [&] {
    for (const Case& c : cases) {
      RECT rc = {5, 5, 90, 115};
      DrawTextA(surface.dc, c.text, -1, &rc, c.format);
    }
  };
  drawAll();
  EXPECT_EQ(BlocksMadeBy([&] {
              drawAll();
              drawAll();
            }),
            0);
}

using PaintRoundTest = AppTest;

// The program as it runs, counted on its own thread: ticks, chart repaints
// presented as a tick makes them after an edit, and a repaint of the whole
// dialog with every control.
TEST_F(PaintRoundTest, ChartAndWholeDialogRepaintsAllocateNothingOnceWarm) {
  StartProgram();
  TypeBirthDate();
  HWND dialog = Dialog();
  HWND chart = Item(IDC_CHART);
  int id = DialogId();
  auto repaintChart = [chart] { InvalidateRect(chart, nullptr, TRUE); };
  auto repaintAll = [dialog] {
    InvalidateRect(dialog, nullptr, TRUE);
    UpdateWindow(dialog);
  };
  // Warm: a tick takes the birth date, then one chart and one whole repaint.
  HeadlessAdvance(2 * TICK_INTERVAL_MS);
  HeadlessRun(repaintChart);
  HeadlessRun(repaintAll);
  ASSERT_TRUE(IsChartDrawable(OnProgram([] { return rhythmState; })));

  int frames = HeadlessPresentCount(id);
  HeadlessRun([] { countHere = true; });
  long before = blocks.load();
  for (int i = 0; i < 5; ++i) {
    HeadlessRun(repaintChart);
    HeadlessAdvance(TICK_INTERVAL_MS);
  }
  long chartRounds = blocks.load() - before;
  before = blocks.load();
  HeadlessRun(repaintAll);
  HeadlessAdvance(TICK_INTERVAL_MS);
  long whole = blocks.load() - before;
  HeadlessRun([] { countHere = false; });

  EXPECT_GE(HeadlessPresentCount(id), frames + 6) << "the rounds presented nothing";
  EXPECT_EQ(chartRounds, 0) << "five ticks with chart repaints";
  EXPECT_EQ(whole, 0) << "a whole dialog repaint";

  // A large window paints through the batch; once it has sized its storage
  // and the window its buffer, repaints allocate nothing either.
  HeadlessRun(
      [dialog] { SetWindowPos(dialog, nullptr, 0, 0, 1920, 1080, SWP_NOMOVE | SWP_NOZORDER); });
  HeadlessAdvance(TICK_INTERVAL_MS);
  HeadlessRun(repaintChart);
  HeadlessRun(repaintAll);
  HeadlessRun([] { countHere = true; });
  before = blocks.load();
  for (int i = 0; i < 3; ++i) {
    HeadlessRun(repaintChart);
    HeadlessAdvance(TICK_INTERVAL_MS);
  }
  HeadlessRun(repaintAll);
  HeadlessAdvance(TICK_INTERVAL_MS);
  long large = blocks.load() - before;
  HeadlessRun([] { countHere = false; });
  EXPECT_EQ(large, 0) << "repaints of a 1920 x 1080 window";
}

}  // namespace
