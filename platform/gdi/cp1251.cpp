// Code page 1251 to and from Unicode (see cp1251.h). Bytes below 0x80 are
// ASCII and 0xC0..0xFF are the Russian alphabet U+0410..U+044F; the table
// covers the row in between. Depends on the standard library only.
#include "cp1251.h"

namespace {

// 0x80..0xBF.
constexpr char16_t HIGH_ROWS[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

void AppendUtf8(std::string* out, char32_t u) {
  if (u < 0x80) {
    out->push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (u >> 6)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (u >> 12)));
    out->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (u >> 18)));
    out->push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

// The code point starting at text[*i], moving *i past it; false (with *i
// one byte on) for a stray continuation byte, an invalid lead, a cut-off or
// overlong sequence, a surrogate or a value beyond U+10FFFF.
bool NextUtf8(std::string_view text, size_t* i, char32_t* out) {
  unsigned char lead = static_cast<unsigned char>(text[*i]);
  int extra = lead < 0x80             ? 0
              : (lead & 0xE0) == 0xC0 ? 1
              : (lead & 0xF0) == 0xE0 ? 2
              : (lead & 0xF8) == 0xF0 ? 3
                                      : -1;
  if (extra < 0 || *i + static_cast<size_t>(extra) >= text.size()) {
    ++*i;
    return false;
  }
  char32_t u = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char next = static_cast<unsigned char>(text[*i + k]);
    if ((next & 0xC0) != 0x80) {
      ++*i;
      return false;
    }
    u = (u << 6) | (next & 0x3F);
  }
  // Overlong forms would let a second spelling of a character through.
  static constexpr char32_t MIN_VALUE[] = {0, 0x80, 0x800, 0x10000};
  if (u < MIN_VALUE[extra] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
    ++*i;
    return false;
  }
  *i += static_cast<size_t>(extra) + 1;
  *out = u;
  return true;
}

}  // namespace

char32_t Cp1251ToUnicode(unsigned char c) {
  if (c < 0x80) {
    return c;
  }
  if (c >= 0xC0) {
    return 0x0410 + (c - 0xC0);
  }
  return HIGH_ROWS[c - 0x80];
}

bool UnicodeToCp1251(char32_t u, unsigned char* out) {
  if (u < 0x80) {
    *out = static_cast<unsigned char>(u);
    return true;
  }
  if (u >= 0x0410 && u <= 0x044F) {
    *out = static_cast<unsigned char>(0xC0 + (u - 0x0410));
    return true;
  }
  for (int i = 0; i < 64; ++i) {
    if (HIGH_ROWS[i] == u) {
      *out = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    AppendUtf8(&out, Cp1251ToUnicode(static_cast<unsigned char>(c)));
  }
  return out;
}

namespace {

// defaultChar '\0': drop what the code page lacks.
std::string Convert(std::string_view text, char defaultChar) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char32_t u;
    if (!NextUtf8(text, &i, &u)) {
      continue;
    }
    unsigned char c = 0;
    if (UnicodeToCp1251(u, &c)) {
      out.push_back(static_cast<char>(c));
    } else if (defaultChar != '\0') {
      out.append(u > 0xFFFF ? 2 : 1, defaultChar);
    }
  }
  return out;
}

}  // namespace

std::string Utf8ToCp1251(std::string_view text) {
  return Convert(text, '\0');
}

std::string Utf8ToCp1251(std::string_view text, char defaultChar) {
  return Convert(text, defaultChar);
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char32_t u;
    if (!NextUtf8(text, &i, &u)) {
      continue;
    }
    if (u > 0xFFFF) {
      u -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (u >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (u & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(u));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;  // a lone surrogate
    }
    AppendUtf8(&out, u);
  }
  return out;
}
