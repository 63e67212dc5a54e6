// SHELL32 and KERNEL32 calls the program makes, for the non-Windows build,
// and the KERNEL32 global memory the clipboard takes.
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

// Global memory, as far as the clipboard needs it: GMEM_FIXED blocks are
// their own handles, GMEM_MOVEABLE ones are locked for their address. A
// handle that is not a live block fails every call (NULL or 0).
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
LPVOID GlobalLock(HGLOBAL hMem);
// Nonzero while a moveable block stays locked (and always for a fixed one).
BOOL GlobalUnlock(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);
// NULL on success, the handle on failure.
HGLOBAL GlobalFree(HGLOBAL hMem);

// The program's entry point, called by the layer's main() as the Windows
// run-time start-up calls it.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);
