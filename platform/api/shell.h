// SHELL32 and KERNEL32 calls the program makes, for the non-Windows build.
//
// ShellExecuteA supports only the "open" verb (or NULL) on an address or a
// path: it hands the file to the host's opener (xdg-open on Linux, open on
// macOS), started directly without a shell and never waited for. Its result is
// greater than 32 when the opener was started, as on Windows.
#pragma once

#include "types.h"

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                        LPCSTR lpDirectory, INT nShowCmd);

// The host's local date and time (a virtual clock on the headless host).
void GetLocalTime(LPSYSTEMTIME lpSystemTime);

// Milliseconds since the layer started (the host's clock).
DWORD GetTickCount();

// The program's entry point, called by the layer's main() as the Windows
// run-time start-up calls it.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);
