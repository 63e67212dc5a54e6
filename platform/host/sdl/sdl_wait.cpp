// Waiting for input on the SDL host, and SDL events in the host's terms.
//
// On X11 the host blocks in poll() on three descriptors: SDL's X connection,
// the hot-key connection (x11_hot_keys.cpp) and the selection connection
// (x11_selection.cpp), with the time left to the
// deadline as timeout. SDL's own SDL_WaitEventTimeout could not wake for the
// second connection. Before blocking, SDL's queue is pumped and Xlib's
// buffer checked, since Xlib may already have read events that no longer show
// on the descriptor. Elsewhere SDL_WaitEventTimeout blocks by itself.
// Events SDL delivers that the layer has no use for are dropped here. Mouse
// positions and window sizes reach the layer in its own pixels, unscaled.
#include <poll.h>

#include <SDL2/SDL.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "sdl_host_internal.h"
#include "sdl_keys.h"
#include "x11_hot_keys.h"
#include "x11_selection.h"

namespace {

HostEvent EmptyEvent(HostEventKind kind, HostWindow* window) {
  HostEvent event = {};
  event.kind = kind;
  event.window = window;
  return event;
}

HostWindow* WindowOfId(Uint32 windowId) {
  return HostWindowFromSdl(SDL_GetWindowFromID(windowId));
}

bool TranslateWindowEvent(const SDL_WindowEvent& sdl, HostEvent* event) {
  HostWindow* window = WindowOfId(sdl.windowID);
  if (!window) {
    return false;
  }
  switch (sdl.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      *event = EmptyEvent(HOST_EVENT_RESIZE, window);
      event->x = LayerLength(sdl.data1, sdlHost.scale);
      event->y = LayerLength(sdl.data2, sdlHost.scale);
      return true;
    case SDL_WINDOWEVENT_EXPOSED:
      // The surface still holds the last picture: show it again unless a
      // resize since then means the layer has to paint anew.
      if (RestoreWindowPixels(window)) {
        return false;
      }
      *event = EmptyEvent(HOST_EVENT_EXPOSE, window);
      return true;
    case SDL_WINDOWEVENT_CLOSE:
      *event = EmptyEvent(HOST_EVENT_CLOSE, window);
      return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      *event = EmptyEvent(HOST_EVENT_FOCUS, window);
      event->x = sdl.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0;
      return true;
    default:
      return false;
  }
}

bool TranslateKey(const SDL_KeyboardEvent& sdl, HostEvent* event) {
  HostWindow* window = WindowOfId(sdl.windowID);
  const unsigned virtualKey =
      VirtualKeyFromSdl(sdl.keysym.sym, sdl.keysym.scancode, sdl.keysym.mod);
  if (!window || virtualKey == 0) {
    return false;
  }
  *event = EmptyEvent(sdl.type == SDL_KEYDOWN ? HOST_EVENT_KEY_DOWN : HOST_EVENT_KEY_UP, window);
  event->virtualKey = virtualKey;
  event->modifiers = ModifiersFromSdl(sdl.keysym.mod);
  return true;
}

bool TranslateText(const SDL_TextInputEvent& sdl, HostEvent* event) {
  HostWindow* window = WindowOfId(sdl.windowID);
  // X gives Ctrl+1 or Alt+A as text too; on Windows they are shortcuts.
  if (!window || sdl.text[0] == '\0' || ModifiersSuppressText(sdlHost.keyModifiers)) {
    return false;
  }
  *event = EmptyEvent(HOST_EVENT_TEXT, window);
  event->modifiers = ModifiersFromSdl(sdlHost.keyModifiers);
  static_assert(sizeof(event->text) >= sizeof(sdl.text), "host text holds SDL's text");
  std::memcpy(event->text, sdl.text, sizeof(sdl.text));
  event->text[sizeof(event->text) - 1] = '\0';
  return true;
}

bool TranslateButton(const SDL_MouseButtonEvent& sdl, HostEvent* event) {
  HostWindow* window = WindowOfId(sdl.windowID);
  // Left, middle and right are 1, 2 and 3 in SDL as in the host contract;
  // the side buttons have no place in the layer.
  if (!window || sdl.button < SDL_BUTTON_LEFT || sdl.button > SDL_BUTTON_RIGHT) {
    return false;
  }
  *event = EmptyEvent(sdl.type == SDL_MOUSEBUTTONDOWN ? HOST_EVENT_MOUSE_DOWN : HOST_EVENT_MOUSE_UP,
                      window);
  event->modifiers = ModifiersFromSdl(sdlHost.keyModifiers);
  event->x = LayerCoordinate(sdl.x, sdlHost.scale);
  event->y = LayerCoordinate(sdl.y, sdlHost.scale);
  event->button = sdl.button;
  return true;
}

bool TranslateMotion(const SDL_MouseMotionEvent& sdl, HostEvent* event) {
  HostWindow* window = WindowOfId(sdl.windowID);
  if (!window) {
    return false;
  }
  *event = EmptyEvent(HOST_EVENT_MOUSE_MOVE, window);
  event->modifiers = ModifiersFromSdl(sdlHost.keyModifiers);
  event->x = LayerCoordinate(sdl.x, sdlHost.scale);
  event->y = LayerCoordinate(sdl.y, sdlHost.scale);
  // Bit n-1 for button n: left bit 0, middle bit 1, right bit 2.
  event->button =
      static_cast<int>(sdl.state & (SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_RMASK));
  return true;
}

bool TranslateEvent(const SDL_Event& sdl, HostEvent* event) {
  switch (sdl.type) {
    case SDL_QUIT:
      *event = EmptyEvent(HOST_EVENT_QUIT, nullptr);
      return true;
    case SDL_WINDOWEVENT:
      return TranslateWindowEvent(sdl.window, event);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      sdlHost.keyModifiers = sdl.key.keysym.mod;
      return TranslateKey(sdl.key, event);
    case SDL_TEXTINPUT:
      return TranslateText(sdl.text, event);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return TranslateButton(sdl.button, event);
    case SDL_MOUSEMOTION:
      return TranslateMotion(sdl.motion, event);
    default:
      return false;
  }
}

// Takes SDL's queued events, after letting SDL read what has arrived, until
// one means something to the layer.
bool NextSdlEvent(HostEvent* event) {
  SDL_PumpEvents();
  SDL_Event sdl;
  while (SDL_PeepEvents(&sdl, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    if (TranslateEvent(sdl, event)) {
      return true;
    }
  }
  return false;
}

bool NextHotKey(HostEvent* event) {
  unsigned modifiers = 0;
  unsigned virtualKey = 0;
  if (!HotKeysNextPress(&modifiers, &virtualKey)) {
    return false;
  }
  *event = EmptyEvent(HOST_EVENT_HOT_KEY, nullptr);
  event->modifiers = modifiers;
  event->virtualKey = virtualKey;
  return true;
}

int TimeoutMs(uint64_t deadlineMs, uint64_t nowMs) {
  if (deadlineMs == UINT64_MAX) {
    return -1;
  }
  return static_cast<int>(std::min<uint64_t>(deadlineMs - nowMs, INT_MAX));
}

// Blocks until one of the X connections has something to read or the
// timeout passes.
void WaitForX11(int timeoutMs) {
  Display* display = static_cast<Display*>(sdlHost.x11Display);
  // Xlib may have read events into its buffer during the last request
  // (SDL_UpdateWindowSurface syncs): those do not wake poll().
  if (display && XPending(display) > 0) {
    return;
  }
  pollfd fds[3];
  nfds_t count = 0;
  if (display) {
    fds[count++] = pollfd{ConnectionNumber(display), POLLIN, 0};
  }
  if (HotKeysFd() >= 0) {
    fds[count++] = pollfd{HotKeysFd(), POLLIN, 0};
  }
  if (SelectionsFd() >= 0) {
    fds[count++] = pollfd{SelectionsFd(), POLLIN, 0};
  }
  poll(count > 0 ? fds : nullptr, count, timeoutMs);
}

// Blocks in SDL until an event or the timeout; true with a translated event.
bool WaitForSdl(int timeoutMs, HostEvent* event) {
  if (!sdlHost.windows) {
    // SDL's wait polls every millisecond when it has no window to wake;
    // with nothing to deliver, just sleep.
    SDL_Delay(static_cast<Uint32>(timeoutMs < 0 ? INT_MAX : timeoutMs));
    return false;
  }
  SDL_Event sdl;
  return SDL_WaitEventTimeout(&sdl, timeoutMs) == 1 && TranslateEvent(sdl, event);
}

}  // namespace

bool SdlWaitEvent(HostEvent* event, uint64_t deadlineMs) {
  if (!sdlHost.started || !event) {
    return false;
  }
  for (;;) {
    // Other programs asking for the program's selections are answered here.
    SelectionsService();
    if (NextHotKey(event) || NextSdlEvent(event)) {
      return true;
    }
    const uint64_t now = SdlNowMs();
    if (now >= deadlineMs) {
      return false;
    }
    if (sdlHost.x11) {
      WaitForX11(TimeoutMs(deadlineMs, now));
    } else if (WaitForSdl(TimeoutMs(deadlineMs, now), event)) {
      return true;
    }
  }
}
