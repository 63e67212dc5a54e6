// Global hot keys on X11 for the SDL host: passive key grabs on the root
// window, on a display connection of their own, so that a combination acts
// whichever application has the keyboard.
//
// A grab is made for every combination of the lock modifiers (CapsLock,
// NumLock, ScrollLock), since X matches a grab's modifier state exactly. The
// connection's file descriptor is waited on together with SDL's; pending
// presses are read without blocking. Limits: MAX_HOT_KEYS combinations; one
// screen (the default root). Depends on Xlib and the host contract's grab
// results; nothing here touches SDL.
#pragma once

#include <cstddef>

#include "host/host.h"

constexpr size_t MAX_HOT_KEYS = 32;

// Connects to the display named by DISPLAY. False when it is unreachable.
bool HotKeysOpen();
// Releases every grab and closes the connection. Safe when not open.
void HotKeysClose();
// The connection's file descriptor, -1 when not open.
int HotKeysFd();
// The X resource database text (the root window's RESOURCE_MANAGER when the
// connection was made); null when not open or when there is none.
const char* HotKeysResources();
// Grabs modifiers (MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN) + virtualKey.
// HOST_GRAB_TAKEN when another client holds it (or it is ours already);
// HOST_GRAB_UNAVAILABLE when not open, the key has no key code on this
// keyboard or the table is full.
HostGrab HotKeysGrab(unsigned modifiers, unsigned virtualKey);
void HotKeysRelease(unsigned modifiers, unsigned virtualKey);
// Reads what the connection has without blocking; true with the combination
// of the next grabbed key press. Keyboard mapping changes renew the grabs.
bool HotKeysNextPress(unsigned* modifiers, unsigned* virtualKey);
// The X server time of the last grabbed press, 0 before any. A window the
// press opens may claim the keyboard with it, as the user's own action.
unsigned long HotKeysLastPressTime();
