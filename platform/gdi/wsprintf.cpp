// wsprintfA and wvsprintfA: the formatter the program uses for its ANSI texts.
//
// Conversions: %d %i %u %x %X %c %s %%, with the flags "-", "0" and "#" (0x
// prefix), a width, a precision (minimum digits, or the most characters of a
// string), and the size prefixes l and h. As on Windows, long is 32 bits, so
// %li reads a 32-bit argument (LONG), and output stops at 1024 characters plus
// the terminating zero. There is no floating point and no "*" width. A null
// %s prints "(null)"; an unknown conversion prints its letter. Depends on the
// standard library only.
#include <cstdint>
#include <cstring>

#include "api/gdi.h"

namespace {

// Windows' documented limit for the output buffer, terminating zero included.
constexpr int WSPRINTF_BUFFER_SIZE = 1025;

struct Output {
  char* out;
  int length;
};

void Put(Output* o, char c) {
  if (o->length < WSPRINTF_BUFFER_SIZE - 1) {
    o->out[o->length++] = c;
  }
}

void PutRepeated(Output* o, char c, int count) {
  for (int i = 0; i < count; ++i) {
    Put(o, c);
  }
}

// Writes body (with an optional sign or 0x prefix, and zero padding to the
// precision for numbers) padded to width.
void PutField(Output* o, const char* prefix, const char* body, int bodyLength, int zeros, int width,
              bool left, bool zeroPad) {
  int prefixLength = static_cast<int>(std::strlen(prefix));
  int total = prefixLength + zeros + bodyLength;
  int padding = width > total ? width - total : 0;
  if (!left && !zeroPad) {
    PutRepeated(o, ' ', padding);
  }
  for (int i = 0; i < prefixLength; ++i) {
    Put(o, prefix[i]);
  }
  if (!left && zeroPad) {
    PutRepeated(o, '0', padding);
  }
  PutRepeated(o, '0', zeros);
  for (int i = 0; i < bodyLength; ++i) {
    Put(o, body[i]);
  }
  if (left) {
    PutRepeated(o, ' ', padding);
  }
}

int Digits(uint32_t value, unsigned base, bool upper, char* buffer) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char reversed[16];
  int n = 0;
  do {
    reversed[n++] = digits[value % base];
    value /= base;
  } while (value != 0);
  for (int i = 0; i < n; ++i) {
    buffer[i] = reversed[n - 1 - i];
  }
  return n;
}

}  // namespace

int wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist) {
  if (lpOut == nullptr) {
    return 0;
  }
  Output o{lpOut, 0};
  if (lpFmt == nullptr) {
    lpOut[0] = '\0';
    return 0;
  }
  const char* p = lpFmt;
  while (*p != '\0') {
    if (*p != '%') {
      Put(&o, *p++);
      continue;
    }
    ++p;
    bool left = false;
    bool zeroPad = false;
    bool alternate = false;
    for (;; ++p) {
      if (*p == '-') {
        left = true;
      } else if (*p == '0') {
        zeroPad = true;
      } else if (*p == '#') {
        alternate = true;
      } else {
        break;
      }
    }
    int width = 0;
    while (*p >= '0' && *p <= '9') {
      width = width < 10000 ? width * 10 + (*p - '0') : width;
      ++p;
    }
    int precision = -1;
    if (*p == '.') {
      ++p;
      precision = 0;
      while (*p >= '0' && *p <= '9') {
        precision = precision < 10000 ? precision * 10 + (*p - '0') : precision;
        ++p;
      }
    }
    bool isShort = false;
    if (*p == 'l') {
      ++p;
    } else if (*p == 'h') {
      isShort = true;
      ++p;
    }
    char conversion = *p;
    if (conversion == '\0') {
      break;
    }
    ++p;
    char body[16];
    switch (conversion) {
      case 'd':
      case 'i': {
        int32_t value = va_arg(arglist, int32_t);
        if (isShort) {
          value = static_cast<int16_t>(value);
        }
        uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : value;
        int n = Digits(magnitude, 10, false, body);
        if (precision == 0 && value == 0) {
          n = 0;
        }
        int zeros = precision > n ? precision - n : 0;
        PutField(&o, value < 0 ? "-" : "", body, n, zeros, width, left, zeroPad && precision < 0);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        uint32_t value = va_arg(arglist, uint32_t);
        if (isShort) {
          value = static_cast<uint16_t>(value);
        }
        unsigned base = conversion == 'u' ? 10 : 16;
        int n = Digits(value, base, conversion == 'X', body);
        if (precision == 0 && value == 0) {
          n = 0;
        }
        int zeros = precision > n ? precision - n : 0;
        const char* prefix = "";
        if (alternate && base == 16 && value != 0) {
          prefix = conversion == 'X' ? "0X" : "0x";
        }
        PutField(&o, prefix, body, n, zeros, width, left, zeroPad && precision < 0);
        break;
      }
      case 'c': {
        char c = static_cast<char>(va_arg(arglist, int));
        PutField(&o, "", &c, 1, 0, width, left, false);
        break;
      }
      case 's': {
        const char* s = va_arg(arglist, const char*);
        if (s == nullptr) {
          s = "(null)";
        }
        int n = 0;
        while (s[n] != '\0' && (precision < 0 || n < precision) && n < WSPRINTF_BUFFER_SIZE) {
          ++n;
        }
        PutField(&o, "", s, n, 0, width, left, false);
        break;
      }
      default:
        Put(&o, conversion);
        break;
    }
  }
  lpOut[o.length] = '\0';
  return o.length;
}

int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...) {
  va_list args;
  va_start(args, lpFmt);
  int n = wvsprintfA(lpOut, lpFmt, args);
  va_end(args);
  return n;
}
