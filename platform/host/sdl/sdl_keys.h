// Translation of SDL's keyboard state into Win32 terms for the SDL host:
// virtual-key codes and hot-key modifier bits.
//
// Letters take their virtual key from the layout's keysym when it is Latin,
// and from the key's position otherwise, which is what a Cyrillic layout does
// on Windows (the Ё/Й/Ц row still sends VK_Q, VK_W, ...). Keys Windows has no
// virtual key for map to 0. Depends on SDL2 only.
#pragma once

#include <SDL2/SDL_keyboard.h>

// The Win32 virtual-key code for an SDL key, or 0 when there is none. The
// modifiers matter to the keypad: NumLock decides digits or navigation keys.
unsigned VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, unsigned sdlModifiers);

// MOD_ALT, MOD_CONTROL, MOD_SHIFT and MOD_WIN bits for SDL's modifier state.
unsigned ModifiersFromSdl(unsigned sdlModifiers);

// Whether text typed under these modifiers is a shortcut rather than text:
// Ctrl or left Alt (not AltGr, which types characters) or the Windows key.
bool ModifiersSuppressText(unsigned sdlModifiers);
