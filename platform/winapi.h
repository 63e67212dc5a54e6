// The one header the program includes for the platform API.
//
// On Windows it is the real API. Everywhere else it is our own implementation
// of the Win32 subset the program calls, running on a host (headless or SDL2).
// Declarations are written from the public API documentation: the platform's
// names, parameter order and documented constant values.
//
// Supported, and known differences from real Win32, are listed in the headers
// of each area:
//   api/types.h  basic types, handles, RECT/POINT/SIZE, SYSTEMTIME, macros
//   api/gdi.h    device contexts, pens, brushes, raster primitives, text
//   api/user.h   windows, messages, timers, hot keys, dialogs, controls
//   api/shell.h  ShellExecuteA, GetLocalTime, GetTickCount
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// <shellapi.h> needs the types of <windows.h> first.
#include <windows.h>

#include <shellapi.h>
#else
#include "api/gdi.h"
#include "api/shell.h"
#include "api/types.h"
#include "api/user.h"
#endif
