// What SDL2 does not say about a top-level window on X11 and a Win32 dialog
// shows: a title window managers can read from WM_NAME, no minimise or
// maximise box, and for an owned window (a message box) the dialog type; the
// window class that ties it to the program's desktop entry; and activation
// the way a window manager honours it. Does nothing on other video drivers.
// Depends on SDL2 and Xlib.
#pragma once

#include <SDL2/SDL_video.h>

// Call before the window is first shown: window managers read the type and
// the decorations when a window is mapped.
void DecorateX11Window(SDL_Window* window, const char* utf8Title, bool resizable, bool owned);

// Tells window managers that the user's last action for this window happened
// at userTime (X server time; 0: unknown). Before the window is mapped, this
// decides whether the window manager gives it the keyboard when it appears.
void SetX11UserTime(SDL_Window* window, unsigned long userTime);

// Raises the window and asks the window manager to activate it
// (_NET_ACTIVE_WINDOW, as an application acting on the user's input at
// userTime); with no window manager that supports it, sets the input focus
// directly. False when SDL's video driver is not X11.
bool ActivateX11Window(SDL_Window* window, unsigned long userTime);
