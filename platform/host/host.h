// The host contract: what the Win32 layer needs from whatever shows its
// windows. The layer owns windows, messages, painting and controls; a host
// only gives it top-level windows, shows their pixels, delivers input, tells
// the time, opens addresses, holds the clipboard and grabs global hot keys.
//
// Hosts: headless/ (no display, virtual clock, input from tests) and sdl/ (a
// real window through SDL2, X11 key grabs for global hot keys).
// Every function runs on the layer's one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "api/types.h"

// A top-level window of the host. Opaque to the layer.
struct HostWindow;

enum HostEventKind {
  HOST_EVENT_NONE,
  HOST_EVENT_KEY_DOWN,    // virtualKey, modifiers; repeats arrive as further downs
  HOST_EVENT_KEY_UP,      // virtualKey, modifiers
  HOST_EVENT_TEXT,        // text: typed characters, UTF-8
  HOST_EVENT_MOUSE_DOWN,  // x, y, button; the layer tells double clicks itself
  HOST_EVENT_MOUSE_UP,    // x, y, button
  HOST_EVENT_MOUSE_MOVE,  // x, y, buttons held in button (bit 0 left)
  HOST_EVENT_RESIZE,      // x, y: the new client width and height
  HOST_EVENT_CLOSE,       // the user asked to close the window (close box)
  HOST_EVENT_EXPOSE,      // the host lost the window's pixels: present again
  HOST_EVENT_FOCUS,       // x: 1 when the window gained focus, 0 when it lost it
  HOST_EVENT_HOT_KEY,     // a grabbed key combination was pressed anywhere
  HOST_EVENT_QUIT,        // the host itself is going away (session end)
};

enum HostGrab {
  HOST_GRAB_DONE,
  HOST_GRAB_TAKEN,
  HOST_GRAB_UNAVAILABLE,
};

// Modifiers use the hot key values: MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8.
constexpr size_t HOST_TEXT_SIZE = 32;

struct HostEvent {
  HostEventKind kind;
  HostWindow* window;   // the window the event is for; nullptr for hot keys and quit
  unsigned virtualKey;  // Win32 virtual-key code
  unsigned modifiers;
  int x;
  int y;
  int button;                 // 1 left, 2 middle, 3 right
  char text[HOST_TEXT_SIZE];  // NUL-terminated
};

struct Host {
  const char* name;
  // Connects to the display. On failure writes one line saying why into error.
  bool (*start)(char* error, size_t errorSize);
  void (*stop)();
  // A new top-level window, not yet shown; owner is the window it belongs to
  // (a message box's main window), or nullptr. Titles are UTF-8.
  HostWindow* (*createWindow)(const char* title, int clientWidth, int clientHeight, bool resizable,
                              HostWindow* owner);
  void (*destroyWindow)(HostWindow* window);
  // Brings the window to the front with the keyboard, as far as the desktop
  // lets a program: the user's last input to the program, a global hot key
  // included, is what entitles it. A window not yet shown is activated when
  // it is shown.
  void (*activateWindow)(HostWindow* window);
  // The smallest client size the user may drag the window to.
  void (*setMinimumClientSize)(HostWindow* window, int width, int height);
  // Shows the window (first call) with these pixels, one uint32_t per pixel
  // as 0x00RRGGBB. The host copies what it needs before returning. changed is
  // the part of the picture that may differ from the last one presented, in
  // picture pixels, or nullptr for all of it; the host may send more, and
  // sends all of it when the size differs from the last present.
  void (*present)(HostWindow* window, const uint32_t* pixels, int width, int height,
                  int stridePixels, const RECT* changed);
  // Waits for the next input event until the host clock reaches deadlineMs
  // (UINT64_MAX: no deadline). Returns false when the deadline came first.
  // Never spins: an idle host blocks.
  bool (*waitEvent)(HostEvent* event, uint64_t deadlineMs);
  // Monotonic milliseconds; virtual on the headless host.
  uint64_t (*nowMs)();
  void (*localTime)(SYSTEMTIME* time);
  // Hands an address to the desktop's opener; never waits for it.
  bool (*openAddress)(const char* address);
  // The clipboard. Reading waits a bounded time for another program's
  // answer, never spins, and returns false (utf8 untouched) when there is no
  // text, the owner refused or it did not answer; it never changes the
  // clipboard.
  bool (*setClipboardText)(const std::string& utf8);
  bool (*getClipboardText)(std::string* utf8);
  // Global hot keys. HOST_GRAB_TAKEN: another program holds the combination,
  // so it must do nothing here; HOST_GRAB_UNAVAILABLE: this host cannot grab
  // keys for the whole desktop (the layer then matches its own key presses).
  HostGrab (*grabHotKey)(unsigned modifiers, unsigned virtualKey);
  void (*releaseHotKey)(unsigned modifiers, unsigned virtualKey);
  // A popup menu's window: no frame, its top-left corner at (x, y) of the
  // owner's client area, above the owner, shown (on its first present)
  // without taking the keyboard from it. Destroyed with destroyWindow.
  HostWindow* (*createPopupWindow)(HostWindow* owner, int x, int y, int width, int height);
  // The system beep (MessageBeep).
  void (*beep)();
  // The desktop's selection of text (X11's PRIMARY), pasted elsewhere with a
  // middle click. Offering empty text withdraws the program's offer. Hosts
  // without one leave these null. Reading behaves as getClipboardText.
  bool (*setPrimaryText)(const std::string& utf8);
  bool (*getPrimaryText)(std::string* utf8);
  // Tells the person at the desktop, in a window drawn without the layer's
  // fonts, why the program cannot run. Hosts without a desktop write to stderr.
  void (*showStartFailure)(const char* title, const char* utf8Text);
};

// The host the layer talks to. Set once at start-up, before WinMain runs.
const Host* CurrentHost();
void SetCurrentHost(const Host* host);

const Host* HeadlessHost();
const Host* SdlHost();  // defined only when the SDL host is built
