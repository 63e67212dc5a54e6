// Shared by the window core's own files only (window.cpp,
// window_geometry.cpp, focus.cpp, clipboard.cpp, def_window_proc.cpp,
// system.cpp, message_queue.cpp, paint.cpp, timers.cpp): the records behind
// HWND and the core's state.
//
// Windows are records in a handle table. A handle carries the table slot and
// a generation number, so a stale or made-up HWND is looked up and rejected,
// never dereferenced. Code that calls out to a window procedure keeps the
// HWND, not the record, across the call: the procedure may destroy windows.
// Depends on the host contract and the GDI surface calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/gdi.h"
#include "api/types.h"
#include "api/user.h"
#include "host/host.h"
#include "window_core.h"

struct WindowClass {
  std::string name;  // as registered; compared without regard to case
  ATOM atom;
  UINT style;
  WNDPROC proc;
  int windowExtra;
  HINSTANCE instance;
  HBRUSH background;
};

// The pixels of a top-level window and the DCs drawn into them.
struct WindowSurface {
  std::vector<uint32_t> pixels;
  int width;
  int height;
  HDC dcs[DC_CACHE_SIZE];
  bool busy[DC_CACHE_SIZE];
  RECT lentClip[DC_CACHE_SIZE];  // where each DC out may draw, in buffer pixels
  RECT changed;                  // drawn into since the last present; empty when nothing
  bool presentAll;               // the host must get the whole picture next time
  bool resizePending;            // the client size changed while a DC was out
};

struct Window {
  HWND handle;
  const WindowClass* windowClass;
  WNDPROC proc;
  Window* parent;                 // child windows only
  Window* owner;                  // owned top-level windows only
  std::vector<Window*> children;  // creation order: later ones are on top
  DWORD style;
  DWORD exStyle;
  LONG_PTR id;
  LONG_PTR userData;
  HINSTANCE instance;
  std::string text;
  HFONT font;
  RECT rect;  // window rectangle in the parent's client coordinates
  std::vector<unsigned char> extra;
  bool destroying;
  bool created;  // WM_NCCREATE has been answered

  // Painting.
  RECT invalid;  // client coordinates; empty when nothing to paint
  bool erase;
  bool frameDirty;  // the non-client frame needs drawing
  unsigned beginPaintCount;

  // Top-level windows only.
  HostWindow* hostWindow;
  WindowSurface* surface;
  Window* lastFocus;  // the focus to give back when the window is activated
  int minClientWidth;
  int minClientHeight;
  int maxClientWidth;
  int maxClientHeight;
  bool shownOnHost;
};

// The record behind a handle, or nullptr for anything that is not a live
// window (NULL, stale, destroyed or garbage).
Window* WindowFromHandle(HWND handle);

bool IsTopLevel(const Window* w);
Window* TopLevelOf(Window* w);
bool IsSelfOrAncestor(const Window* ancestor, const Window* w);
// Visible itself and every ancestor too.
bool IsReallyVisible(const Window* w);

// The window's client rectangle in its parent's client coordinates (inset
// from rect by the non-client border), and the border widths.
RECT ClientRectInParent(const Window* w);
int BorderWidth(const Window* w);

// Where the window's client (0,0) lies in its top-level surface.
POINT ClientOriginOnSurface(const Window* w);
// The part of the top-level surface the window's client area may draw in: its
// client rectangle cut by every ancestor's, in surface coordinates.
RECT VisibleClientOnSurface(const Window* w);

// All top-level windows, in creation order.
const std::vector<Window*>& TopLevelWindows();

// Message queue (message_queue.cpp).
void DropMessagesFor(HWND window);
void ResetMessageQueue();
// Converts one host event into messages and actions.
void HandleHostEvent(const HostEvent& event);

// Painting (paint.cpp).
bool CreateWindowSurface(Window* w, int width, int height);
void DestroyWindowSurface(Window* w);
void ResizeWindowSurface(Window* w, int width, int height);
// Marks a rectangle of w's client (NULL: all of it) for painting, and with it
// the parts of w's descendants beneath it.
void InvalidateWindowRect(Window* w, const RECT* clientRect, bool erase, bool frame);
// Invalidates the part of the parent's client a child window covers (or
// covered), with erase: what to do when a child moves, hides or goes away.
void InvalidateParentArea(Window* parent, const RECT& rectInParent);
// The next window to paint, drawing non-client frames on the way. Parents
// come before their children. NULL when nothing is left to paint.
Window* NextWindowToPaint(HWND filter);
bool AnyPaintPending();
void PresentDirtyWindows();
// Presents all of a window's pixels next time, even unchanged (the host lost
// them, or the window was shown or resized).
void MarkSurfaceDirty(Window* w);
void PaintFrame(Window* w);
void ResetPaintState();

// Timers and hot keys (timers.cpp).
void DropTimersAndHotKeysFor(HWND window);
void ResetTimersAndHotKeys();
// The earliest due time of the timers a GetMessageA filter lets through
// (NULL: all; (HWND)-1: thread timers); UINT64_MAX when there is none.
uint64_t NextTimerDue(HWND filter);
// The WM_TIMER of the timer due first (filtered as above); reschedules it when
// remove is set, one interval on, skipping ticks missed while late.
bool TakeDueTimer(HWND filter, MSG* msg, bool remove);
// The procedure SetTimer gave this timer, when lParam names it; else NULL.
TIMERPROC TimerProcFor(HWND hwnd, UINT_PTR id, LPARAM lParam);
// True (and a WM_HOTKEY posted) when a key combination is a registered hot key.
bool PostHotKey(unsigned modifiers, unsigned virtualKey, bool repeat);

// Default tracking size of a top-level window (Windows 10's SM_CXMINTRACK and
// SM_CYMINTRACK), used when WM_GETMINMAXINFO leaves it alone.
constexpr int DEFAULT_MIN_TRACK_WIDTH = 136;
constexpr int DEFAULT_MIN_TRACK_HEIGHT = 39;

// Focus, activation, capture and keyboard state (focus.cpp).
void SetKeyDown(unsigned virtualKey, bool down);
void SetModifierState(unsigned modifiers);
void ResetKeyState();
bool IsKeyDown(unsigned virtualKey);
Window* FocusWindow();
Window* CaptureWindow();
// A window record going away: it no longer has the focus, the capture or the
// activation.
void ForgetFocusOf(Window* w);
// The capture ends, without a message, when w or a window inside it has it.
void DropCaptureWithin(Window* w);
// No focus, capture, active window or key down.
void ResetFocusState();
// Moves the focus into a top-level window being activated, or out of one
// being deactivated. A disabled window hands the activation on to the modal
// box over it. The host hears of activations the program makes; the FromHost
// variant is for the desktop's own, which need no echo.
void ActivateTopLevel(Window* w, bool active);
void ActivateTopLevelFromHost(Window* w, bool active);

// Geometry (window_geometry.cpp). Child windows are kept within 16-bit
// coordinates, which is also what WM_SIZE and WM_MOVE can carry.
constexpr int WINDOW_COORD_LIMIT = 32767;
// Asks a top-level window for its tracking limits (WM_GETMINMAXINFO) and keeps
// them as client sizes, telling the host the minimum of a sizable one.
void QueryMinMax(HWND hwnd);
// WM_MOVE's and WM_SIZE's lParam for the window as it is.
LPARAM MovePosition(const Window* w);
LPARAM ClientSizeParam(const Window* w);
// A host resize: clamped to the window's tracking limits, then WM_SIZE and a
// repaint.
void ResizeTopLevelFromHost(Window* w, int width, int height);

// The clipboard (clipboard.cpp): closed, and the handles it holds freed.
void ResetClipboard();
