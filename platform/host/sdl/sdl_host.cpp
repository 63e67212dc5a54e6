// The SDL2 host: the layer's top-level windows as real desktop windows.
//
// Pixels go through SDL's window surface (no renderer, no OpenGL): the layer
// paints in software anyway, and the surface keeps a copy, so the host can
// show the window again after the server lost its contents without waking the
// layer. Global hot keys are X11 grabs (x11_hot_keys.cpp) when SDL runs on
// X11; elsewhere grabHotKey fails and the layer matches key presses itself.
// Waiting and event translation are in sdl_wait.cpp. On a scaled desktop the
// windows are larger by the desktop's factor and the pixels are stretched on
// the way to the surface (sdl_scale.cpp); the layer never sees device pixels.
// Depends on SDL2 (video only) and, on X11, Xlib.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "sdl_host_internal.h"
#include "sdl_icon.h"
#include "x11_hot_keys.h"
#include "x11_selection.h"
#include "x11_window.h"

SdlHostState sdlHost;

namespace {

// SDL keeps a user pointer per window under a name; ours is the host window.
constexpr const char* WINDOW_DATA_NAME = "kadenzo.window";

// What shows where the layer's pixels do not reach while a resize is under
// way: the dialog face colour, so the gap does not flash black.
constexpr uint8_t GAP_RED = 212;
constexpr uint8_t GAP_GREEN = 208;
constexpr uint8_t GAP_BLUE = 200;

void SetHintDefaults() {
  // Ctrl+C in a terminal or a kill should end the program as for any other;
  // SDL would turn them into a quit event the program has no use for.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Closing the last window is the program's decision (WM_CLOSE), not SDL's.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A desktop program must not keep the screen saver away, nor switch off
  // the desktop's compositor as SDL does for full-screen games.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A click on an inactive window activates it and reaches the control, as on
  // Windows.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // On Wayland the application id names the desktop entry, whose icon and
  // name the compositor then shows. SDL reads it from the environment, where
  // a user's own setting stays.
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", DESKTOP_APP_ID, 0);
}

// SDL's X connection, for waiting on its descriptor together with ours.
void RememberX11Display(SDL_Window* window) {
  if (!sdlHost.x11 || sdlHost.x11Display) {
    return;
  }
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    sdlHost.x11Display = info.info.x11.display;
  }
}

// Centred over the owner, kept on the owner's display; centred on the screen
// when there is no owner.
void PlaceWindow(HostWindow* owner, int width, int height, int* x, int* y) {
  *x = SDL_WINDOWPOS_CENTERED;
  *y = SDL_WINDOWPOS_CENTERED;
  if (!owner) {
    return;
  }
  int ownerX = 0;
  int ownerY = 0;
  int ownerWidth = 0;
  int ownerHeight = 0;
  SDL_GetWindowPosition(owner->window, &ownerX, &ownerY);
  SDL_GetWindowSize(owner->window, &ownerWidth, &ownerHeight);
  *x = ownerX + (ownerWidth - width) / 2;
  *y = ownerY + (ownerHeight - height) / 2;
  SDL_Rect usable;
  const int display = SDL_GetWindowDisplayIndex(owner->window);
  if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
    *x = std::clamp(*x, usable.x, std::max(usable.x, usable.x + usable.w - width));
    *y = std::clamp(*y, usable.y, std::max(usable.y, usable.y + usable.h - height));
  }
}

void WriteError(char* error, size_t errorSize, const char* reason) {
  if (error && errorSize > 0) {
    std::snprintf(error, errorSize, "cannot open a window: no display is reachable (%s)", reason);
  }
}

bool IsSet(const char* name) {
  const char* value = SDL_getenv(name);
  return value && *value;
}

// Unless a driver is asked for by name (SDL_VIDEODRIVER), only the displays
// the environment names are tried: SDL would otherwise fall back to its
// off-screen driver, and the program would run with no window anyone can
// see; and probing Wayland with no compositor prints a stray warning.
bool ChooseDrivers(char* error, size_t errorSize) {
  if (IsSet("SDL_VIDEODRIVER")) {
    return true;
  }
  const bool x11 = IsSet("DISPLAY");
  const bool wayland = IsSet("WAYLAND_DISPLAY");
  if (!x11 && !wayland) {
    WriteError(error, errorSize, "neither DISPLAY nor WAYLAND_DISPLAY is set");
    return false;
  }
  // SDL's own order: X11 first, as it is where global hot keys work.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : (x11 ? "x11" : "wayland"));
  return true;
}

// Whether a Wayland compositor accepts connections where WAYLAND_DISPLAY
// points: a socket path, or a name in XDG_RUNTIME_DIR.
bool WaylandCompositorAnswers() {
  const char* name = SDL_getenv("WAYLAND_DISPLAY");
  if (!name || !*name) {
    return false;
  }
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const char* folder = SDL_getenv("XDG_RUNTIME_DIR");
  int length = 0;
  if (name[0] == '/') {
    length = std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name);
  } else if (folder && *folder) {
    length = std::snprintf(address.sun_path, sizeof address.sun_path, "%s/%s", folder, name);
  } else {
    return false;
  }
  if (length <= 0 || static_cast<size_t>(length) >= sizeof address.sun_path) {
    return false;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return false;
  }
  const bool answers = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answers;
}

bool SdlHasVideoDriver(const char* name) {
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (driver && std::strcmp(driver, name) == 0) {
      return true;
    }
  }
  return false;
}

// Why SDL found no display: none is reachable, or a Wayland compositor is
// but this SDL cannot talk to it.
void WriteInitError(char* error, size_t errorSize) {
  if (!error || errorSize == 0) {
    return;
  }
  const char* display = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (!IsSet("SDL_VIDEODRIVER") && WaylandCompositorAnswers()) {
    if (!SdlHasVideoDriver("wayland")) {
      std::snprintf(error, errorSize,
                    "cannot open a window: a Wayland compositor answers at WAYLAND_DISPLAY "
                    "\"%s\", but this SDL library has no Wayland video driver%s%s%s",
                    wayland, IsSet("DISPLAY") ? " (and X11 on DISPLAY \"" : "",
                    IsSet("DISPLAY") ? display : "", IsSet("DISPLAY") ? "\" fails)" : "");
    } else {
      std::snprintf(error, errorSize,
                    "cannot open a window: SDL's Wayland video driver cannot use the compositor "
                    "at WAYLAND_DISPLAY \"%s\" (SDL: %s)",
                    wayland, SDL_GetError());
    }
    return;
  }
  char reason[256];
  std::snprintf(reason, sizeof(reason), "%s%s%s%s%s%sSDL: %s",
                IsSet("DISPLAY") ? "DISPLAY is \"" : "", IsSet("DISPLAY") ? display : "",
                IsSet("DISPLAY") ? "\"; " : "",
                IsSet("WAYLAND_DISPLAY") ? "no compositor at WAYLAND_DISPLAY \"" : "",
                IsSet("WAYLAND_DISPLAY") ? wayland : "", IsSet("WAYLAND_DISPLAY") ? "\"; " : "",
                SDL_GetError());
  WriteError(error, errorSize, reason);
}

bool Start(char* error, size_t errorSize) {
  if (sdlHost.started) {
    return true;
  }
  if (!ChooseDrivers(error, errorSize)) {
    return false;
  }
  SetHintDefaults();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    WriteInitError(error, errorSize);
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  sdlHost = SdlHostState{};
  sdlHost.started = true;
  sdlHost.x11 = driver && std::strcmp(driver, "x11") == 0;
  // SDL picks the window surface's kind when the first one is asked for. On
  // X11 it is the plain shared-memory framebuffer: an OpenGL-backed one would
  // load a GL driver for a picture painted in software, costing start-up and
  // memory. Wayland has no plain framebuffer in SDL 2, only the one behind a
  // renderer's streaming texture, so there SDL's default stays.
  if (sdlHost.x11) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (sdlHost.x11) {
    // Without a second connection the program still runs; hot keys then
    // act only while its window has the keyboard (grabHotKey fails).
    HotKeysOpen();
    // The selections' connection is made when the clipboard is first used
    // (X11Selections), not on the way to the first frame.
  }
  // The desktop's resources come with the hot keys' connection: no third
  // one is made for them.
  sdlHost.scale = DesktopScale(sdlHost.x11, HotKeysResources());
  SDL_StartTextInput();
  return true;
}

void DestroyHostWindow(HostWindow* window);

void Stop() {
  if (!sdlHost.started) {
    return;
  }
  while (sdlHost.windows) {
    DestroyHostWindow(sdlHost.windows);
  }
  HotKeysClose();
  SelectionsClose();
  SDL_Quit();
  sdlHost = SdlHostState{};
}

// A window that cannot be shown or given pixels would leave the program
// running with nothing on the screen: as when no display is reachable, it
// ends with one line saying why and exit code 1.
[[noreturn]] void FailUnseen(const char* what) {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* reason = SDL_GetError();
  std::fprintf(stderr, "kadenzo: cannot show a window on the %s display: %s%s%s%s\n",
               driver ? driver : "unknown", what, *reason ? " (SDL: " : "", reason,
               *reason ? ")" : "");
  std::fflush(stderr);
  Stop();
  std::exit(1);
}

HostWindow* CreateHostWindow(const char* title, int clientWidth, int clientHeight, bool resizable,
                             HostWindow* owner) {
  if (!sdlHost.started) {
    return nullptr;
  }
  const int width = std::max(1, DeviceLength(clientWidth, sdlHost.scale));
  const int height = std::max(1, DeviceLength(clientHeight, sdlHost.scale));
  int x = 0;
  int y = 0;
  PlaceWindow(owner, width, height, &x, &y);
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (resizable) {
    flags |= SDL_WINDOW_RESIZABLE;
  }
  SDL_Window* sdlWindow = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
  if (!sdlWindow) {
    if (!sdlHost.windows) {
      // The program's first window: without it nothing would be on the screen.
      FailUnseen("SDL cannot create the window");
    }
    return nullptr;
  }
  HostWindow* window = new HostWindow{};
  window->window = sdlWindow;
  window->owner = owner;
  window->next = sdlHost.windows;
  sdlHost.windows = window;
  SDL_SetWindowData(sdlWindow, WINDOW_DATA_NAME, window);
  if (owner) {
    // Transient for its owner on X11: the window manager keeps it above the
    // owner and out of the task bar, as Windows does with owned windows. (On
    // Wayland again when the window is shown.)
    SDL_SetWindowModalFor(sdlWindow, owner->window);
  }
  RememberX11Display(sdlWindow);
  SetProgramIcon(sdlWindow);
  DecorateX11Window(sdlWindow, title ? title : "", resizable, owner != nullptr);
  return window;
}

// SDL makes a popup menu's window override-redirect on X11: the window
// manager neither frames, moves nor focuses it.
HostWindow* CreatePopupWindow(HostWindow* owner, int x, int y, int clientWidth, int clientHeight) {
  if (!sdlHost.started || !owner) {
    return nullptr;
  }
  // On a scaled desktop the layer's pixels are stretched: so is the menu.
  const int width = std::max(1, DeviceLength(clientWidth, sdlHost.scale));
  const int height = std::max(1, DeviceLength(clientHeight, sdlHost.scale));
  int ownerX = 0;
  int ownerY = 0;
  SDL_GetWindowPosition(owner->window, &ownerX, &ownerY);
  int left = ownerX + DeviceLength(x, sdlHost.scale);
  int top = ownerY + DeviceLength(y, sdlHost.scale);
  SDL_Rect bounds;
  const int display = SDL_GetWindowDisplayIndex(owner->window);
  if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
    left = std::clamp(left, bounds.x, std::max(bounds.x, bounds.x + bounds.w - width));
    top = std::clamp(top, bounds.y, std::max(bounds.y, bounds.y + bounds.h - height));
  }
  SDL_Window* sdlWindow =
      SDL_CreateWindow("", left, top, width, height,
                       SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU |
                           SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP);
  if (!sdlWindow) {
    return nullptr;
  }
  HostWindow* window = new HostWindow{};
  window->window = sdlWindow;
  window->owner = owner;
  window->next = sdlHost.windows;
  window->popup = true;
  sdlHost.windows = window;
  SDL_SetWindowData(sdlWindow, WINDOW_DATA_NAME, window);
  return window;
}

void Beep() {
  if (sdlHost.x11Display) {
    Display* display = static_cast<Display*>(sdlHost.x11Display);
    XBell(display, 0);
    XFlush(display);
  }
}

void DestroyHostWindow(HostWindow* window) {
  if (!window) {
    return;
  }
  HostWindow** link = &sdlHost.windows;
  while (*link && *link != window) {
    link = &(*link)->next;
  }
  if (!*link) {
    return;  // not ours, or destroyed already
  }
  *link = window->next;
  for (HostWindow* other = sdlHost.windows; other; other = other->next) {
    if (other->owner == window) {
      other->owner = nullptr;
    }
  }
  // Which window takes the keyboard next is the layer's to say (the box
  // below, or the owner), through ActivateHostWindow.
  SDL_DestroyWindow(window->window);
  delete window;
}

// Raises the window and gives it the keyboard. On X11 the last global hot key
// press is the user action that entitles the program to it, as a hot key
// entitles a Windows program to come to the foreground; window managers
// refuse activations that no user action backs.
void Activate(HostWindow* window) {
  if (!sdlHost.x11 || !ActivateX11Window(window->window, HotKeysLastPressTime())) {
    SDL_RaiseWindow(window->window);
  }
}

void ActivateHostWindow(HostWindow* window) {
  if (!window || window->popup) {
    return;  // a popup menu never takes the keyboard from its owner
  }
  if (!window->shown) {
    window->activateOnShow = true;
    return;
  }
  Activate(window);
}

void SetMinimumClientSize(HostWindow* window, int width, int height) {
  if (window) {
    SDL_SetWindowMinimumSize(window->window, std::max(1, DeviceLength(width, sdlHost.scale)),
                             std::max(1, DeviceLength(height, sdlHost.scale)));
  }
}

// Fills what the picture does not cover with the dialog face.
void FillGap(SDL_Surface* surface, int coveredWidth, int coveredHeight) {
  const Uint32 gap = SDL_MapRGB(surface->format, GAP_RED, GAP_GREEN, GAP_BLUE);
  coveredWidth = std::max(0, coveredWidth);
  coveredHeight = std::max(0, coveredHeight);
  if (coveredWidth < surface->w) {
    const SDL_Rect right = {coveredWidth, 0, surface->w - coveredWidth, surface->h};
    SDL_FillRect(surface, &right, gap);
  }
  if (coveredHeight < surface->h) {
    const SDL_Rect bottom = {0, coveredHeight, surface->w, surface->h - coveredHeight};
    SDL_FillRect(surface, &bottom, gap);
  }
}

void CopyPixels(SDL_Surface* surface, const uint32_t* pixels, int width, int height,
                int stridePixels) {
  const int copyWidth = std::min(width, surface->w);
  const int copyHeight = std::min(height, surface->h);
  if (copyWidth > 0 && copyHeight > 0) {
    SDL_ConvertPixels(copyWidth, copyHeight, SDL_PIXELFORMAT_RGB888, pixels,
                      stridePixels * static_cast<int>(sizeof(uint32_t)), surface->format->format,
                      surface->pixels, surface->pitch);
  }
  FillGap(surface, copyWidth, copyHeight);
}

// How many device pixels of a surface side the picture covers: all of them
// when the picture is as large as the window in layer pixels, which the
// rounding of the device size may leave a fraction short.
int CoveredLength(int pictureLength, int surfaceLength, double scale) {
  if (pictureLength >= LayerLength(surfaceLength, scale)) {
    return surfaceLength;
  }
  return std::min(surfaceLength, DeviceLength(pictureLength, scale));
}

// Stretches the picture into the surface's part (the whole surface when part
// is nullptr); straight in when the surface holds 0x00RRGGBB pixels as the
// layer does, else through the scaler's buffer. A part leaves the rest of the
// surface as the last present left it, the edge past the picture included.
void ScaleIntoSurface(HostWindow* window, SDL_Surface* surface, const uint32_t* pixels, int width,
                      int height, int stridePixels, const SDL_Rect* part) {
  const double scale = sdlHost.scale;
  const int coveredWidth = width > 0 ? CoveredLength(width, surface->w, scale) : 0;
  const int coveredHeight = height > 0 ? CoveredLength(height, surface->h, scale) : 0;
  DeviceArea area = {0, 0, coveredWidth, coveredHeight};
  if (part) {
    area.left = std::min(part->x, coveredWidth);
    area.top = std::min(part->y, coveredHeight);
    area.right = std::min(part->x + part->w, coveredWidth);
    area.bottom = std::min(part->y + part->h, coveredHeight);
  }
  const int areaWidth = area.right - area.left;
  const int areaHeight = area.bottom - area.top;
  if (areaWidth > 0 && areaHeight > 0) {
    const int bytesPerPixel = surface->format->BytesPerPixel;
    Uint8* target = static_cast<Uint8*>(surface->pixels) +
                    static_cast<size_t>(area.top) * surface->pitch +
                    static_cast<size_t>(area.left) * bytesPerPixel;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
      ScalePixelArea(pixels, width, height, stridePixels, scale, area,
                     reinterpret_cast<uint32_t*>(target),
                     surface->pitch / static_cast<int>(sizeof(uint32_t)), &window->scaler);
    } else {
      std::vector<uint32_t>& converted = window->scaler.converted;
      converted.resize(static_cast<size_t>(areaWidth) * static_cast<size_t>(areaHeight));
      ScalePixelArea(pixels, width, height, stridePixels, scale, area, converted.data(), areaWidth,
                     &window->scaler);
      SDL_ConvertPixels(areaWidth, areaHeight, SDL_PIXELFORMAT_RGB888, converted.data(),
                        areaWidth * static_cast<int>(sizeof(uint32_t)), surface->format->format,
                        target, surface->pitch);
    }
  }
  if (!part) {
    FillGap(surface, coveredWidth, coveredHeight);
  }
}

// The device pixels a changed part of the picture reaches: scaled and
// rounded outward, and on a scaled desktop widened by the reach of the
// fractional filter, which blends each device pixel with its neighbours.
SDL_Rect DeviceRect(const RECT& changed, double scale, int surfaceWidth, int surfaceHeight) {
  int left = changed.left;
  int top = changed.top;
  int right = changed.right;
  int bottom = changed.bottom;
  if (scale != 1) {
    const int reach = static_cast<int>(std::ceil(scale)) + 1;
    left = static_cast<int>(std::floor(left * scale)) - reach;
    top = static_cast<int>(std::floor(top * scale)) - reach;
    right = static_cast<int>(std::ceil(right * scale)) + reach;
    bottom = static_cast<int>(std::ceil(bottom * scale)) + reach;
  }
  left = std::clamp(left, 0, surfaceWidth);
  top = std::clamp(top, 0, surfaceHeight);
  right = std::clamp(right, left, surfaceWidth);
  bottom = std::clamp(bottom, top, surfaceHeight);
  return SDL_Rect{left, top, right - left, bottom - top};
}

// Copies one rectangle of the picture into the same place of the surface.
void CopyPart(SDL_Surface* surface, const uint32_t* pixels, int stridePixels, const SDL_Rect& r) {
  if (r.w <= 0 || r.h <= 0) {
    return;
  }
  const int bytesPerPixel = surface->format->BytesPerPixel;
  SDL_ConvertPixels(
      r.w, r.h, SDL_PIXELFORMAT_RGB888, pixels + static_cast<size_t>(r.y) * stridePixels + r.x,
      stridePixels * static_cast<int>(sizeof(uint32_t)), surface->format->format,
      static_cast<Uint8*>(surface->pixels) + static_cast<size_t>(r.y) * surface->pitch +
          static_cast<size_t>(r.x) * bytesPerPixel,
      surface->pitch);
}

void ShowFirstTime(HostWindow* window) {
  window->shown = true;
  if (window->activateOnShow && sdlHost.x11) {
    // Window managers give a new window the keyboard by its user time.
    SetX11UserTime(window->window, HotKeysLastPressTime());
  }
  SDL_ShowWindow(window->window);
  if ((SDL_GetWindowFlags(window->window) & SDL_WINDOW_SHOWN) == 0) {
    FailUnseen("SDL did not show the window");
  }
  if (window->owner && !sdlHost.x11) {
    // On Wayland the parent is a property of the shell's toplevel, which
    // SDL makes only when the window is shown: the request made at
    // creation went nowhere.
    SDL_SetWindowModalFor(window->window, window->owner->window);
  }
  if (window->activateOnShow) {
    window->activateOnShow = false;
    Activate(window);
  }
}

// A changed part goes alone to the server (SDL_UpdateWindowSurfaceRects:
// MIT-SHM on X11 where the server offers it) when the surface and the picture
// are those of the last present; otherwise the whole picture goes.
void Present(HostWindow* window, const uint32_t* pixels, int width, int height, int stridePixels,
             const RECT* changed) {
  if (!window || !pixels || width < 0 || height < 0 || stridePixels < width) {
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window->window);
  if (!surface) {
    FailUnseen("SDL gives the window no pixels");
  }
  const bool part = changed && window->shown && surface == window->presentedSurface &&
                    surface->w == window->presentedWidth && surface->h == window->presentedHeight &&
                    width == window->pictureWidth && height == window->pictureHeight;
  SDL_Rect area = {0, 0, surface->w, surface->h};
  if (part) {
    area = DeviceRect(*changed, sdlHost.scale, surface->w, surface->h);
    if (area.w <= 0 || area.h <= 0) {
      return;
    }
  }
  if (sdlHost.scale != 1) {
    ScaleIntoSurface(window, surface, pixels, width, height, stridePixels, part ? &area : nullptr);
  } else if (part) {
    CopyPart(surface, pixels, stridePixels, area);
  } else {
    CopyPixels(surface, pixels, width, height, stridePixels);
  }
  window->presentedSurface = surface;
  window->presentedWidth = surface->w;
  window->presentedHeight = surface->h;
  window->pictureWidth = width;
  window->pictureHeight = height;
  if (!window->shown) {
    ShowFirstTime(window);
  }
  if (SDL_UpdateWindowSurfaceRects(window->window, &area, 1) != 0) {
    FailUnseen("SDL cannot put the pixels into the window");
  }
}

void LocalTime(SYSTEMTIME* time) {
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local = {};
  localtime_r(&now.tv_sec, &local);
  time->wYear = static_cast<WORD>(local.tm_year + 1900);
  time->wMonth = static_cast<WORD>(local.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  time->wDay = static_cast<WORD>(local.tm_mday);
  time->wHour = static_cast<WORD>(local.tm_hour);
  time->wMinute = static_cast<WORD>(local.tm_min);
  time->wSecond = static_cast<WORD>(local.tm_sec);
  time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

// SDL starts the desktop's opener (xdg-open on Linux) in a grandchild and
// waits only for the short-lived child, so nothing is left to reap.
bool OpenAddress(const char* address) {
  if (!sdlHost.started || !address || !*address) {
    return false;
  }
  return SDL_OpenURL(address) == 0;
}

// On X11 the selections are the host's own (x11_selection.cpp): SDL's wait
// for an owner spins, and takes the clipboard over with empty text when the
// owner does not answer. Elsewhere (Wayland) SDL's clipboard reads with a
// short blocking timeout and never takes ownership; it is asked once, and an
// empty answer (SDL's answer to a failure too) pastes nothing.
bool TakeSdlText(char* text, std::string* utf8) {
  if (!text) {
    return false;
  }
  const bool any = text[0] != '\0';
  if (any) {
    *utf8 = text;
  }
  SDL_free(text);
  return any;
}

// The X11 selections, connected on first use; without a connection there is
// no clipboard, and the program still runs.
bool X11Selections() {
  return sdlHost.x11 && SelectionsOpen();
}

bool SetClipboardText(const std::string& utf8) {
  if (!sdlHost.started) {
    return false;
  }
  if (sdlHost.x11) {
    return X11Selections() && SelectionsOffer(X11_CLIPBOARD, utf8);
  }
  return SDL_SetClipboardText(utf8.c_str()) == 0;
}

bool GetClipboardText(std::string* utf8) {
  if (!sdlHost.started || !utf8) {
    return false;
  }
  if (sdlHost.x11) {
    return X11Selections() && SelectionsRead(X11_CLIPBOARD, utf8, SELECTION_READ_TIMEOUT_MS);
  }
  return TakeSdlText(SDL_GetClipboardText(), utf8);
}

bool SetPrimaryText(const std::string& utf8) {
  if (!sdlHost.started) {
    return false;
  }
  if (sdlHost.x11) {
    return X11Selections() && SelectionsOffer(X11_PRIMARY, utf8);
  }
  return SDL_SetPrimarySelectionText(utf8.c_str()) == 0;
}

bool GetPrimaryText(std::string* utf8) {
  if (!sdlHost.started || !utf8) {
    return false;
  }
  if (sdlHost.x11) {
    return X11Selections() && SelectionsRead(X11_PRIMARY, utf8, SELECTION_READ_TIMEOUT_MS);
  }
  return TakeSdlText(SDL_GetPrimarySelectionText(), utf8);
}

// SDL's simple message box draws with the X server's own fonts, so it shows
// even when the layer has none. In a UTF-8 locale SDL asks the server for a
// font set, which a server with few core fonts cannot give; the plain C
// locale needs only the server's built-in font, so that is the second try.
void ShowStartFailure(const char* title, const char* utf8Text) {
  std::fprintf(stderr, "kadenzo: %s\n", utf8Text ? utf8Text : "");
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title ? title : "", utf8Text ? utf8Text : "",
                               nullptr) == 0) {
    return;
  }
  const char* saved = SDL_getenv("LC_ALL");
  const std::string locale = saved ? saved : "";
  setenv("LC_ALL", "C", 1);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title ? title : "", utf8Text ? utf8Text : "",
                               nullptr) != 0) {
    std::fprintf(stderr, "kadenzo: the message could not be shown either: %s\n", SDL_GetError());
  }
  if (saved) {
    setenv("LC_ALL", locale.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

HostGrab GrabHotKey(unsigned modifiers, unsigned virtualKey) {
  return sdlHost.started ? HotKeysGrab(modifiers, virtualKey) : HOST_GRAB_UNAVAILABLE;
}

void ReleaseHotKey(unsigned modifiers, unsigned virtualKey) {
  HotKeysRelease(modifiers, virtualKey);
}

const Host SDL_HOST = {
    "sdl",
    Start,
    Stop,
    CreateHostWindow,
    DestroyHostWindow,
    ActivateHostWindow,
    SetMinimumClientSize,
    Present,
    SdlWaitEvent,
    SdlNowMs,
    LocalTime,
    OpenAddress,
    SetClipboardText,
    GetClipboardText,
    GrabHotKey,
    ReleaseHotKey,
    CreatePopupWindow,
    Beep,
    SetPrimaryText,
    GetPrimaryText,
    ShowStartFailure,
};

}  // namespace

HostWindow* HostWindowFromSdl(SDL_Window* window) {
  return window ? static_cast<HostWindow*>(SDL_GetWindowData(window, WINDOW_DATA_NAME)) : nullptr;
}

bool RestoreWindowPixels(HostWindow* window) {
  if (!window || !window->shown) {
    return false;
  }
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window->window, &width, &height);
  if (width != window->presentedWidth || height != window->presentedHeight) {
    return false;
  }
  return SDL_UpdateWindowSurface(window->window) == 0;
}

uint64_t SdlNowMs() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

const Host* SdlHost() {
  return &SDL_HOST;
}
