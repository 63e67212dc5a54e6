// The shared fixture, recording window class and pump of the core's tests.
#include "core_test_support.h"

// Records every message a Recorder window receives, and each region its WM_PAINT paints, into
// shared vectors that tests read directly or through MessagesOf. CoreTest::SetUp empties both and
// restores the recorder's default answers before each case; TearDown ends any headless program,
// resets the window core and expects no live window to remain.
std::vector<Recorded> recorded;
std::vector<Painted> painted;
POINT recorderMinTrack = {0, 0};
bool recorderPaints = true;

namespace {

// The message is recorded before it is handled, so WM_GETMINMAXINFO and WM_PAINT, answered here,
// are still listed.
LRESULT CALLBACK RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  recorded.push_back(Recorded{hwnd, message, wParam, lParam});
  switch (message) {
    case WM_GETMINMAXINFO:
      // Only x is tested: {0, 100} also leaves the default minimum in place.
      if (recorderMinTrack.x != 0) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = recorderMinTrack;
      }
      return 0;
    case WM_PAINT: {
      // Returns without BeginPaint, so nothing is added to painted.
      if (!recorderPaints) {
        return 0;
      }
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      painted.push_back(Painted{hwnd, ps.rcPaint, ps.fErase});
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

const char* RecorderClass() {
  // If RegisterClassA fails, the flag stays false and the next call tries again.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecorderProc;
    wc.lpszClassName = "Recorder";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    // Room for two LONG_PTR values, at offsets 0 and sizeof(LONG_PTR).
    wc.cbWndExtra = 2 * static_cast<int>(sizeof(LONG_PTR));
    registered = RegisterClassA(&wc) != 0;
  }
  return "Recorder";
}

const char* DoubleClickRecorderClass() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecorderProc;
    wc.lpszClassName = "DoubleClickRecorder";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.cbWndExtra = 2 * static_cast<int>(sizeof(LONG_PTR));
    registered = RegisterClassA(&wc) != 0;
  }
  return "DoubleClickRecorder";
}

HWND CreateRecorder(HWND parent, DWORD style, int x, int y, int width, int height, DWORD exStyle,
                    int id) {
  return CreateWindowExA(exStyle, RecorderClass(), "", style, x, y, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

std::vector<Recorded> MessagesOf(UINT message, HWND hwnd) {
  std::vector<Recorded> out;
  for (const Recorded& r : recorded) {
    if (r.message == message && (hwnd == nullptr || r.hwnd == hwnd)) {
      out.push_back(r);
    }
  }
  return out;
}

int Pump() {
  int count = 0;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT stops the pump uncounted, and anything queued after it stays in the queue.
    if (m.message == WM_QUIT) {
      break;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
    ++count;
  }
  return count;
}

void CoreTest::SetUp() {
  HeadlessReset();
  recorded.clear();
  painted.clear();
  recorderMinTrack = POINT{0, 0};
  recorderPaints = true;
}

// The window core is reset only after the program has ended.
void CoreTest::TearDown() {
  HeadlessFinish();
  ResetWindowCore();
  EXPECT_EQ(LiveWindowCount(), 0);
  HeadlessReset();
}
