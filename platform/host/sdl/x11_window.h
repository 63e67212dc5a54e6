// What SDL2 does not say about a top-level window on X11 and a Win32 dialog
// shows: a title window managers can read from WM_NAME, no minimise or
// maximise box, and for an owned window (a message box) the dialog type;
// and the window class that ties it to the program's desktop entry.
// Does nothing on other video drivers. Depends on SDL2 and Xlib.
#pragma once

#include <SDL2/SDL_video.h>

// Call before the window is first shown: window managers read the type and
// the decorations when a window is mapped.
void DecorateX11Window(SDL_Window* window, const char* utf8Title, bool resizable, bool owned);
