// SDL keys → Win32 virtual keys and modifiers, without a display.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include "api/user.h"
#include "sdl_keys.h"

namespace {

// One row of the key table: an SDL keycode, its scancode and SDL modifier mask go in, and the
// Win32 virtual key expected from them comes out, with 0 where none is expected. The rows show the
// keycode deciding when it is a Latin letter or a named key (AZERTY a on Q gives 'A'; Escape on
// the CapsLock scancode gives VK_ESCAPE), and the scancode deciding for other characters (ф on A
// gives 'A').
struct KeyCase {
  const char* what;
  SDL_Keycode key;
  SDL_Scancode scancode;
  unsigned sdlModifiers;
  unsigned virtualKey;
};

// Keycodes are what the layout gives the key, scancodes where it sits.
constexpr KeyCase KEY_CASES[] = {
    {"Latin letter by keysym", SDLK_a, SDL_SCANCODE_A, 0, 'A'},
    {"AZERTY A sits where Q is", SDLK_a, SDL_SCANCODE_Q, 0, 'A'},
    {"Cyrillic letter by position", 0x0444 /* ф */, SDL_SCANCODE_A, 0, 'A'},
    {"Cyrillic letter on the last key", 0x044F /* я */, SDL_SCANCODE_Z, 0, 'Z'},
    {"digit", SDLK_7, SDL_SCANCODE_7, 0, '7'},
    {"AZERTY number row by position", 0x00E9 /* é */, SDL_SCANCODE_2, 0, '2'},
    {"zero by position", 0x00E0 /* à */, SDL_SCANCODE_0, 0, '0'},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, 0, VK_F1},
    {"F2", SDLK_F2, SDL_SCANCODE_F2, 0, VK_F2},
    {"F3", SDLK_F3, SDL_SCANCODE_F3, 0, VK_F3},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, 0, VK_F12},
    {"F13", SDLK_F13, SDL_SCANCODE_F13, 0, 0x7C},
    {"F24", SDLK_F24, SDL_SCANCODE_F24, 0, 0x87},
    {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, VK_RETURN},
    {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, VK_RETURN},
    {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, VK_ESCAPE},
    {"CapsLock remapped to Escape", SDLK_ESCAPE, SDL_SCANCODE_CAPSLOCK, 0, VK_ESCAPE},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, VK_BACK},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, VK_TAB},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 0, VK_SPACE},
    {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, VK_DELETE},
    {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, 0, VK_INSERT},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, 0, VK_HOME},
    {"End", SDLK_END, SDL_SCANCODE_END, 0, VK_END},
    {"Page Up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, VK_PRIOR},
    {"Page Down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, VK_NEXT},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, VK_LEFT},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, VK_RIGHT},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, 0, VK_UP},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0, VK_DOWN},
    {"left Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, VK_SHIFT},
    {"right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, VK_CONTROL},
    {"left Alt", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, VK_MENU},
    {"keypad 7 with NumLock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, 0x67},
    {"keypad 7 without NumLock", SDLK_KP_7, SDL_SCANCODE_KP_7, 0, VK_HOME},
    {"keypad point without NumLock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, VK_DELETE},
    {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0, 0x6B},
    {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, 0, 0xBD},
    {"period", SDLK_PERIOD, SDL_SCANCODE_PERIOD, 0, 0xBE},
    {"Cyrillic ю on the period key", 0x044E, SDL_SCANCODE_PERIOD, 0, 0xBE},
    {"mute has no virtual key here", SDLK_MUTE, SDL_SCANCODE_MUTE, 0, 0},
};

// Runs every row through VirtualKeyFromSdl. EXPECT_EQ lets the loop go on after a failure, so one
// run reports each wrong row, named by its text. The keypad 7 rows differ only in KMOD_NUM: 0x67
// with it, VK_HOME without.
TEST(SdlKeys, VirtualKeys) {
  for (const KeyCase& c : KEY_CASES) {
    EXPECT_EQ(VirtualKeyFromSdl(c.key, c.scancode, c.sdlModifiers), c.virtualKey) << c.what;
  }
}

// One modifier row: an SDL modifier mask, the MOD_* bits expected from it, and whether that mask
// should stop typed text from being delivered.
struct ModifierCase {
  unsigned sdlModifiers;
  unsigned modifiers;
  bool suppressesText;
};

// The rows show that lock bits add nothing, so RSHIFT with CAPS and NUM still gives MOD_SHIFT
// alone, and that KMOD_MODE alone maps to no modifier. Ctrl, left Alt and GUI suppress text, but
// right Alt never does, even with left Ctrl, though it still reports MOD_ALT.
constexpr ModifierCase MODIFIER_CASES[] = {
    {KMOD_NONE, 0, false},
    {KMOD_LSHIFT, MOD_SHIFT, false},
    {KMOD_RSHIFT | KMOD_CAPS | KMOD_NUM, MOD_SHIFT, false},
    {KMOD_LCTRL, MOD_CONTROL, true},
    {KMOD_RCTRL | KMOD_LSHIFT, MOD_CONTROL | MOD_SHIFT, true},
    {KMOD_LALT, MOD_ALT, true},
    // AltGr types characters (Polish ą, German @); it is Ctrl+Alt on Windows.
    {KMOD_RALT, MOD_ALT, false},
    {KMOD_RALT | KMOD_LCTRL, MOD_ALT | MOD_CONTROL, false},
    {KMOD_MODE, 0, false},
    {KMOD_LGUI, MOD_WIN, true},
};

// Checks ModifiersFromSdl and ModifiersSuppressText on the same mask. Each failure prints that
// mask in hexadecimal, so it reads as the KMOD bits it is made of.
TEST(SdlKeys, Modifiers) {
  for (const ModifierCase& c : MODIFIER_CASES) {
    EXPECT_EQ(ModifiersFromSdl(c.sdlModifiers), c.modifiers) << std::hex << c.sdlModifiers;
    EXPECT_EQ(ModifiersSuppressText(c.sdlModifiers), c.suppressesText)
        << std::hex << c.sdlModifiers;
  }
}

}  // namespace
