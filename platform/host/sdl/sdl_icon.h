// The program's identity on the desktop: its icon on each window (task bars
// and window switchers show it) and the names that tie its windows to its
// desktop entry (the X11 window class, the Wayland application id).
// KADENZO_APP_ID and KADENZO_WM_CLASS come from the build, which writes the
// same names into the desktop entry. Depends on SDL2.
#pragma once

#include <SDL2/SDL_video.h>

// The desktop entry's id, without ".desktop"; Wayland's application id.
constexpr const char* DESKTOP_APP_ID = KADENZO_APP_ID;
// WM_CLASS on X11: the instance name and the class the desktop entry's
// StartupWMClass names.
constexpr const char* X11_INSTANCE_NAME = "kadenzo";
constexpr const char* X11_CLASS_NAME = KADENZO_WM_CLASS;

// Sets the program's icon (48 x 48, decoded from its PNG by the build) on a
// window; on X11 SDL publishes it as _NET_WM_ICON.
void SetProgramIcon(SDL_Window* window);
