// The window core's entry points for the rest of the layer: the start-up code,
// the hosts, the dialog manager and the tests. Program code never includes
// this; it sees only platform/winapi.h.
//
// The core is single-threaded: every call here, like every USER32 call, runs
// on the layer's one thread. Depends on api/types.h and api/user.h.
#pragma once

#include <string>
#include <string_view>

#include "api/types.h"
#include "api/user.h"

// Non-client size of a default sizable Windows 10 window (caption plus sizing
// frame). WM_GETMINMAXINFO speaks in window sizes; the host knows only client
// sizes, so the core takes these off before it tells the host a minimum.
constexpr int NONCLIENT_WIDTH = 16;
constexpr int NONCLIENT_HEIGHT = 39;

// The screen GetSystemMetrics reports. Hosts centre windows themselves, so it
// only matters to code that computes positions.
constexpr int SCREEN_WIDTH = 1920;
constexpr int SCREEN_HEIGHT = 1080;

// Largest client size of a top-level window in either direction. Its pixel
// buffer is width x height x 4 bytes; beyond this a resize is clamped.
constexpr int MAX_CLIENT_SIZE = 8192;

// Posted messages a queue holds, as on Windows; PostMessageA fails beyond it.
constexpr int MAX_POSTED_MESSAGES = 10000;

// Device contexts each top-level window keeps for BeginPaint and GetDC. They
// are made with the window, so painting never creates one; a GetDC beyond
// them fails, as the five common DCs of old Windows did.
constexpr int DC_CACHE_SIZE = 4;

struct Host;

// The host the layer talks to, never null: the current one, or the headless
// host.
const Host* TheHost();

// Destroys every window still alive (with the usual WM_DESTROY and
// WM_NCDESTROY), and forgets timers, hot keys, queued messages, the quit flag,
// focus, capture and key state. main() calls it after WinMain; tests call it
// between cases so that one case cannot leak into the next.
void ResetWindowCore();

// Windows alive now: tests check that nothing leaks.
int LiveWindowCount();

// The top-level window a window belongs to (itself for a top-level window),
// or NULL for a handle that is not a window.
HWND GetTopLevelWindow(HWND window);

// The desktop's selection (X11's PRIMARY), which the edit control offers its
// selection to and pastes from on a middle click. Win32 has no call for it.
// Text is CP1251; offering empty text withdraws the offer, and what the code
// page lacks reads as "?". Nothing happens, and nothing is read, on a host
// without one.
void SetPrimarySelection(std::string_view cp1251);
bool GetPrimarySelection(std::string* cp1251);
