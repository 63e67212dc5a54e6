// State shared by the SDL host's files (windows and drawing in sdl_host.cpp,
// waiting and event translation in sdl_wait.cpp), and the one accessor the
// host's tests need. Not part of the host contract. Depends on SDL2.
#pragma once

#include <cstdint>

#include <SDL2/SDL_video.h>

#include "host/host.h"
#include "sdl_scale.h"

// A top-level window of the SDL host. Windows are kept in a list so that stop
// can free whatever the layer left open.
struct HostWindow {
  SDL_Window* window;
  HostWindow* owner;  // a message box's main window, or nullptr
  HostWindow* next;
  bool shown;  // shown on the first present
  bool popup;  // a popup menu: shown without taking the keyboard
  // The size of the pixels last copied into SDL's window surface: when the
  // server loses the window's contents they are shown again from there.
  int presentedWidth;
  int presentedHeight;
  // The surface and the picture size of the last present: a present of a
  // changed part needs both unchanged, else everything goes again.
  SDL_Surface* presentedSurface;
  int pictureWidth;
  int pictureHeight;
  // The layer activated the window before it was shown: it takes the
  // keyboard when it appears.
  bool activateOnShow;
  // Buffers for stretching on a scaled desktop. Kept last, with its own
  // initialiser, so that brace-initialised windows need not name it.
  PixelScaler scaler{};
};

struct SdlHostState {
  bool started;
  bool x11;          // SDL's video driver is X11: wait on its connection and grab keys there
  double scale;      // device pixels per layer pixel (sdl_scale.h), 1 on a desktop at 96 DPI
  void* x11Display;  // SDL's own X connection (Display*), known once a window exists
  HostWindow* windows;
  // SDL's modifier state as of the key event last taken from its queue: the
  // state a text event was typed under, which SDL_GetModState no longer
  // tells once later key events have been read.
  unsigned keyModifiers;
};

extern SdlHostState sdlHost;

// The host window an SDL window belongs to, or nullptr.
HostWindow* HostWindowFromSdl(SDL_Window* window);
// Shows the window's pixels again without the layer's help. False when SDL's
// surface no longer holds them (the window was resized since).
bool RestoreWindowPixels(HostWindow* window);

bool SdlWaitEvent(HostEvent* event, uint64_t deadlineMs);
uint64_t SdlNowMs();

// For tests: the SDL window behind a host window.
inline SDL_Window* SdlWindowOf(HostWindow* window) {
  return window ? window->window : nullptr;
}
