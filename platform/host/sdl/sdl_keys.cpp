// SDL key → Win32 virtual key. The codes are the documented Win32 values; the
// few the layer's headers do not name are spelled out here with their names in
// the comments.
#include "sdl_keys.h"

#include <SDL2/SDL_keycode.h>

#include "api/user.h"

namespace {

struct KeyPair {
  SDL_Keycode key;
  unsigned virtualKey;
};

// Keys that are not characters: the same virtual key on every layout.
constexpr KeyPair SPECIAL_KEYS[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_CLEAR, 0x0C},  // VK_CLEAR
    {SDLK_RETURN, VK_RETURN},
    {SDLK_RETURN2, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, 0x13},  // VK_PAUSE
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_PRINTSCREEN, 0x2C},  // VK_SNAPSHOT
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_HELP, 0x2F},         // VK_HELP
    {SDLK_LGUI, 0x5B},         // VK_LWIN
    {SDLK_RGUI, 0x5C},         // VK_RWIN
    {SDLK_APPLICATION, 0x5D},  // VK_APPS
    {SDLK_KP_MULTIPLY, 0x6A},  // VK_MULTIPLY
    {SDLK_KP_PLUS, 0x6B},      // VK_ADD
    {SDLK_KP_MINUS, 0x6D},     // VK_SUBTRACT
    {SDLK_KP_DIVIDE, 0x6F},    // VK_DIVIDE
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, 0x91},  // VK_SCROLL
};

// The keypad's digits: VK_NUMPAD0..9 and VK_DECIMAL with NumLock on, the
// navigation keys printed beside them with NumLock off, as on Windows.
struct KeypadKey {
  SDL_Keycode key;
  unsigned withNumLock;
  unsigned withoutNumLock;
};

constexpr KeypadKey KEYPAD_KEYS[] = {
    {SDLK_KP_0, 0x60, VK_INSERT}, {SDLK_KP_1, 0x61, VK_END},         {SDLK_KP_2, 0x62, VK_DOWN},
    {SDLK_KP_3, 0x63, VK_NEXT},   {SDLK_KP_4, 0x64, VK_LEFT},        {SDLK_KP_5, 0x65, 0x0C},
    {SDLK_KP_6, 0x66, VK_RIGHT},  {SDLK_KP_7, 0x67, VK_HOME},        {SDLK_KP_8, 0x68, VK_UP},
    {SDLK_KP_9, 0x69, VK_PRIOR},  {SDLK_KP_PERIOD, 0x6E, VK_DELETE},
};

// Punctuation by the character the layout gives the key (VK_OEM_* codes).
constexpr KeyPair PUNCTUATION_KEYS[] = {
    {SDLK_SEMICOLON, 0xBA},     // VK_OEM_1
    {SDLK_EQUALS, 0xBB},        // VK_OEM_PLUS
    {SDLK_COMMA, 0xBC},         // VK_OEM_COMMA
    {SDLK_MINUS, 0xBD},         // VK_OEM_MINUS
    {SDLK_PERIOD, 0xBE},        // VK_OEM_PERIOD
    {SDLK_SLASH, 0xBF},         // VK_OEM_2
    {SDLK_BACKQUOTE, 0xC0},     // VK_OEM_3
    {SDLK_LEFTBRACKET, 0xDB},   // VK_OEM_4
    {SDLK_BACKSLASH, 0xDC},     // VK_OEM_5
    {SDLK_RIGHTBRACKET, 0xDD},  // VK_OEM_6
    {SDLK_QUOTE, 0xDE},         // VK_OEM_7
};

struct ScancodePair {
  SDL_Scancode scancode;
  unsigned virtualKey;
};

// Punctuation by position, for layouts whose characters there are not ASCII.
constexpr ScancodePair PUNCTUATION_POSITIONS[] = {
    {SDL_SCANCODE_SEMICOLON, 0xBA},  {SDL_SCANCODE_EQUALS, 0xBB},
    {SDL_SCANCODE_COMMA, 0xBC},      {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_PERIOD, 0xBE},     {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0},      {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_BACKSLASH, 0xDC},  {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_APOSTROPHE, 0xDE}, {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},  // VK_OEM_102
};

}  // namespace

unsigned VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, unsigned sdlModifiers) {
  for (const KeyPair& pair : SPECIAL_KEYS) {
    if (pair.key == key) {
      return pair.virtualKey;
    }
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    return VK_F1 + static_cast<unsigned>(key - SDLK_F1);
  }
  if (key >= SDLK_F13 && key <= SDLK_F24) {
    return VK_F1 + 12 + static_cast<unsigned>(key - SDLK_F13);
  }
  for (const KeypadKey& pad : KEYPAD_KEYS) {
    if (pad.key == key) {
      return (sdlModifiers & KMOD_NUM) ? pad.withNumLock : pad.withoutNumLock;
    }
  }
  if (key >= SDLK_a && key <= SDLK_z) {
    return 'A' + static_cast<unsigned>(key - SDLK_a);
  }
  if (key >= SDLK_0 && key <= SDLK_9) {
    return '0' + static_cast<unsigned>(key - SDLK_0);
  }
  for (const KeyPair& pair : PUNCTUATION_KEYS) {
    if (pair.key == key) {
      return pair.virtualKey;
    }
  }
  // The layout puts a character there that has no virtual key of its own
  // (Cyrillic, accented letters, AZERTY's number row): go by position.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return 'A' + static_cast<unsigned>(scancode - SDL_SCANCODE_A);
  }
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return '1' + static_cast<unsigned>(scancode - SDL_SCANCODE_1);
  }
  if (scancode == SDL_SCANCODE_0) {
    return '0';
  }
  for (const ScancodePair& pair : PUNCTUATION_POSITIONS) {
    if (pair.scancode == scancode) {
      return pair.virtualKey;
    }
  }
  return 0;
}

unsigned ModifiersFromSdl(unsigned sdlModifiers) {
  unsigned modifiers = 0;
  if (sdlModifiers & KMOD_ALT) {
    modifiers |= MOD_ALT;
  }
  if (sdlModifiers & KMOD_CTRL) {
    modifiers |= MOD_CONTROL;
  }
  if (sdlModifiers & KMOD_SHIFT) {
    modifiers |= MOD_SHIFT;
  }
  if (sdlModifiers & KMOD_GUI) {
    modifiers |= MOD_WIN;
  }
  return modifiers;
}

bool ModifiersSuppressText(unsigned sdlModifiers) {
  const bool altGr = (sdlModifiers & (KMOD_RALT | KMOD_MODE)) != 0;
  if ((sdlModifiers & KMOD_CTRL) && !altGr) {
    return true;
  }
  return (sdlModifiers & (KMOD_LALT | KMOD_GUI)) != 0;
}
