// The headless host: no display, a virtual clock, input from tests, and any
// window's last frame readable as pixels or written to PNG. This header is
// its test driver.
//
// How a test uses it: HeadlessReset() makes the headless host current, with
// the clock at 0. HeadlessStart(program) runs the program (usually a lambda
// calling WinMain) on a thread of its own and returns once the program is
// idle: waiting for input with no posted message, no input and no timer due
// at the current virtual time. Every driver call below hands control to the
// program the same way and returns only when it is idle again (or has
// ended), so test and program never run at the same time and a test reads
// linearly: type, advance the clock, look. A driver call after the program
// has ended returns at once. HeadlessFinish() ends a program still running
// (WM_QUIT, then the close box of every window) and gives its exit code.
//
// Without HeadlessStart the test itself is the program ("direct mode"):
// input calls only queue events, HeadlessAdvance moves the clock at once,
// and the test pumps messages with PeekMessageA; a GetMessageA that would
// wait forever aborts with a message instead of hanging.
//
// Windows are named by integer ids, never reused, so a stale id is simply
// not found. Coordinates are client pixels of the
// top-level window. Threads: the driver functions are for the test thread;
// everything else in the layer runs on the program's thread.
// Linked into tests only (kadenzo_headless_driver), never into the program.
// Depends on the host contract and gdi/png_writer.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "api/types.h"
#include "host/host.h"

struct HeadlessWindowInfo {
  int id;
  std::string title;  // UTF-8, as the layer gave it
  int width;          // client size: the last frame presented, else as created
  int height;
  int minWidth;  // the minimum client size the layer asked for
  int minHeight;
  bool resizable;
  bool shown;   // presented at least once
  int ownerId;  // 0 for none
  bool popup;   // a popup menu, shown at (x, y) of its owner's client area
  int x;
  int y;
};

// Makes the headless host current and empties it: clock at 0, local time
// 2024-05-20 10:00:00 (a Monday), no windows, events, clipboard, opened
// addresses or grabs. Ends a program still running first (HeadlessFinish).
// Windows the layer still holds are not destroyed here: tests call
// ResetWindowCore() (platform/user/window_core.h) for that.
void HeadlessReset();

// Runs program on a thread of its own; returns when it is idle or has ended.
void HeadlessStart(std::function<int()> program);
bool HeadlessProgramRunning();
// Ends the program if it still runs and joins its thread; its exit code
// (-1 when none ran).
int HeadlessFinish();
int HeadlessExitCode();

// Runs code on the program's thread while the program is idle (directly in
// direct mode), e.g. to read window state; returns when the program is idle
// again.
void HeadlessRun(const std::function<void()>& code);

// Virtual time. Advancing by N ms delivers exactly the timer ticks due in
// that span, each at its own due time.
void HeadlessAdvance(uint64_t ms);
uint64_t HeadlessNow();
// Sets the local date and time as of now; it runs on with the clock.
void HeadlessSetLocalTime(const SYSTEMTIME& time);

// Windows. HeadlessActiveWindow() is the one keyboard input goes to: the
// newest shown window, unless HeadlessActivate chose another.
std::vector<HeadlessWindowInfo> HeadlessWindows();
bool HeadlessFindWindow(const std::string& utf8Title, HeadlessWindowInfo* info);
int HeadlessActiveWindow();
bool HeadlessActivate(int id);  // also sends the focus events a desktop would

// Keyboard, to the active window. Modifiers are MOD_CONTROL, MOD_SHIFT,
// MOD_ALT, MOD_WIN. HeadlessKey is a press and release.
void HeadlessKey(unsigned virtualKey, unsigned modifiers = 0);
void HeadlessKeyDown(unsigned virtualKey, unsigned modifiers = 0);
void HeadlessKeyUp(unsigned virtualKey, unsigned modifiers = 0);
// Typed text, UTF-8, as a desktop delivers it (split into events as needed).
void HeadlessType(const std::string& utf8);
// A global hot key pressed while another application has the keyboard. Only
// a grabbed combination arrives, as on X11; false when it was not grabbed.
bool HeadlessHotKey(unsigned modifiers, unsigned virtualKey);
// Makes grabHotKey fail from now on, like a host that cannot grab keys.
void HeadlessRefuseGrabs(bool refuse);
bool HeadlessIsGrabbed(unsigned modifiers, unsigned virtualKey);
// Another program holds the combination: grabbing it fails as taken.
void HeadlessHoldElsewhere(unsigned modifiers, unsigned virtualKey);

// Mouse, left button, in client pixels of window id. False for an unknown id.
bool HeadlessClick(int id, int x, int y, unsigned modifiers = 0);
// A click of the right button.
bool HeadlessRightClick(int id, int x, int y, unsigned modifiers = 0);
bool HeadlessDoubleClick(int id, int x, int y);
bool HeadlessDrag(int id, int fromX, int fromY, int toX, int toY, unsigned modifiers = 0);
bool HeadlessMouseDown(int id, int x, int y, unsigned modifiers = 0);
// A click of the middle button (X11's paste of the selection).
bool HeadlessMiddleClick(int id, int x, int y);
bool HeadlessMouseMove(int id, int x, int y, unsigned modifiers = 0);
bool HeadlessMouseUp(int id, int x, int y, unsigned modifiers = 0);

// The user drags the window's frame to this client size or clicks its close
// box. The size goes to the layer as asked (negative sizes as 0), so that the
// layer's own minimum is what holds. False for an unknown id, and for a
// resize of a window that is not resizable.
bool HeadlessResize(int id, int width, int height);
bool HeadlessClose(int id);
// The desktop lost the window's pixels and asks for them again.
bool HeadlessExpose(int id);

// The last frame of a window: pixels 0x00RRGGBB, row after row.
bool HeadlessPixels(int id, std::vector<uint32_t>* pixels, int* width, int* height);
// One pixel of the last frame; 0xFFFFFFFF outside it or for an unknown id.
uint32_t HeadlessPixel(int id, int x, int y);
// How many frames the window has presented.
int HeadlessPresentCount(int id);
// The part of the frame the window's last present copied (all of it when the
// layer sent the whole picture); empty for an unknown id.
RECT HeadlessLastPresentedRect(int id);
bool HeadlessWritePng(int id, const std::string& path);

// The desktop: the addresses the opener was given, and the clipboard (UTF-8).
std::vector<std::string> HeadlessOpenedAddresses();
std::string HeadlessLastOpenedAddress();  // "" when none
void HeadlessSetOpenerWorks(bool works);  // false: openAddress fails
void HeadlessSetClipboard(const std::string& utf8);
// How many times the system beep sounded since the reset.
int HeadlessBeepCount();
std::string HeadlessClipboard();
// The desktop's selection (X11's PRIMARY); "" when nothing is offered.
void HeadlessSetPrimary(const std::string& utf8);
std::string HeadlessPrimary();
// What showStartFailure was given, as "title: text"; "" when never called.
std::string HeadlessStartFailure();
