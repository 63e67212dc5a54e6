// Code page 1251, the program's ANSI code page, and its edge to Unicode.
//
// The layer converts text only where it meets fonts, window titles, keyboard
// input and the clipboard; everything else stays CP1251 bytes. The one byte the
// code page leaves undefined, 0x98, maps to U+0098 (as Windows' own table does)
// so that every byte survives a round trip. Depends on the standard library.
#pragma once

#include <string>
#include <string_view>

// The Unicode code point of a CP1251 byte.
char32_t Cp1251ToUnicode(unsigned char c);

// The CP1251 byte of a code point; false (and *out untouched) when the code
// page has no such character.
bool UnicodeToCp1251(char32_t u, unsigned char* out);

// CP1251 text to UTF-8.
std::string Cp1251ToUtf8(std::string_view text);

// UTF-8 text to CP1251. Characters outside the code page, and malformed UTF-8
// sequences, are dropped.
std::string Utf8ToCp1251(std::string_view text);
// The same, but a character outside the code page becomes defaultChar, once
// for each of its UTF-16 units, as WideCharToMultiByte makes it. Malformed
// sequences are still dropped.
std::string Utf8ToCp1251(std::string_view text, char defaultChar);

// UTF-8 to UTF-16 (malformed sequences dropped) and back (a lone surrogate
// becomes U+FFFD), for the clipboard's CF_UNICODETEXT.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
