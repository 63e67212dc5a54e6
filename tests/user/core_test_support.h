// What the window core's tests share: a fixture that resets the layer and the
// headless host around each case, a window class that records every message
// it gets, and a message pump for tests that are their own program.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "host/headless/headless.h"
#include "user/window_core.h"
#include "winapi.h"

struct Recorded {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message a "Recorder" window receives, in order.
extern std::vector<Recorded> recorded;

struct Painted {
  HWND hwnd;
  RECT rcPaint;
  BOOL fErase;
};

// Every BeginPaint a recorder made in its WM_PAINT, in order.
extern std::vector<Painted> painted;

// The recorder's answers: what WM_GETMINMAXINFO sets as the minimum tracking
// size (0: leave it), and whether WM_PAINT paints (BeginPaint/EndPaint).
extern POINT recorderMinTrack;
extern bool recorderPaints;

// The class name of the recording window class (registered on first use),
// and of the same with CS_DBLCLKS.
const char* RecorderClass();
const char* DoubleClickRecorderClass();

HWND CreateRecorder(HWND parent, DWORD style, int x, int y, int width, int height,
                    DWORD exStyle = 0, int id = 0);

// The recorded messages of one kind, for one window or (NULL) all.
std::vector<Recorded> MessagesOf(UINT message, HWND hwnd = nullptr);

// Dispatches what the queue has, without waiting; returns how many messages.
int Pump();

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};
