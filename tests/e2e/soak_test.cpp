// A day of running: 24 hours of virtual time, 86,400 ticks, with the dates
// and a period edited now and then. Once every kind of edit has been made
// (the first hours warm caches such as the font's glyphs), the rest of the
// day must leave the heap, the GDI objects and the windows where they were.
// Each hour's edit makes the next tick repaint the chart.
#include <cstddef>
#include <string>

#include "app_test_support.h"
#include "gdi/surface.h"
#include "main_dialog.h"
#include "resource.h"
#include "rhythm_model.h"
#include "user/window_core.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizers' public allocator interface, which GCC does not ship
// as a header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// Bytes the program holds on the heap (the sanitizer's own allocator keeps
// the count under AddressSanitizer).
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // large blocks are mapped on their own
#endif
}

constexpr int HOURS = 24;
constexpr int WARM_UP_HOURS = 7;
constexpr uint64_t HOUR_MS = 3600 * 1000;

// Allocator caches may settle by a few blocks; one byte kept per tick would
// already be 86,400.
constexpr size_t HEAP_SLACK_BYTES = 16 * 1024;

using SoakTest = AppTest;

TEST_F(SoakTest, ADayOfTicksAndEditsLeavesMemoryAndObjectCountsFlat) {
  StartProgram();
  TypeBirthDate();
  HeadlessAdvance(HOUR_MS);
  ASSERT_EQ(rhythmState.daysLived, 100);

  // Alternate the birth day between 9 and 10, touch the month or the year,
  // and every few hours a period too; all kinds occur by WARM_UP_HOURS.
  const int birthFields[] = {IDC_BIRTH_DAY, IDC_BIRTH_MONTH, IDC_BIRTH_YEAR};
  size_t heap = 0;
  int gdiObjects = 0;
  int windows = 0;
  int frames = 0;
  for (int hour = 1; hour < HOURS; ++hour) {
    if (hour == WARM_UP_HOURS) {
      heap = HeapInUse();
      gdiObjects = GdiLiveObjectCount();
      windows = LiveWindowCount();
      frames = HeadlessPresentCount(DialogId());
    }
    ClickInto(birthFields[hour % 3]);
    if (hour % 3 == 0) {
      Retype(hour % 2 == 0 ? "10" : "9");
    } else {
      HeadlessKey(VK_END);
      HeadlessType("0");
      HeadlessKey(VK_BACK);
    }
    if (hour % 5 == 0) {
      ClickInto(IDC_PERIOD_INTELLECTUAL);
      Retype(hour % 2 == 0 ? "33" : "33.5");
    }
    HeadlessAdvance(HOUR_MS);
  }
  EXPECT_EQ(HeadlessNow(), HOURS * HOUR_MS);
  EXPECT_TRUE(HeadlessProgramRunning());
  EXPECT_GT(HeadlessPresentCount(DialogId()), frames) << "the edits repainted nothing";
  EXPECT_EQ(GdiLiveObjectCount(), gdiObjects);
  EXPECT_EQ(LiveWindowCount(), windows);
  size_t heapAfter = HeapInUse();
  EXPECT_LE(heapAfter, heap + HEAP_SLACK_BYTES) << "heap grew from " << heap << " to " << heapAfter;
}

}  // namespace
