// The period text grammar. It is deliberately narrower than strtod: no
// hexadecimal, infinity or not-a-number forms, "d" and "D" also mark an
// exponent, and the decimal point is "." or "," whatever the locale: the
// interface is Russian, and a Russian user writes 28,5.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "rhythm_model.h"

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsDecimalPoint(char c) {
  return c == '.' || c == ',';
}

bool IsExponentLetter(char c) {
  return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

// Where the pieces of an accepted number lie in the text.
struct NumberSpan {
  size_t begin;        // first character of the number (its sign, if any)
  size_t end;          // one past its last character; begin == end: no number
  size_t mantissaEnd;  // one past the mantissa
};

NumberSpan ScanNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) {
    ++i;
  }
  NumberSpan span = {i, i, i};
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    ++i;
    ++digits;
  }
  if (i < text.size() && IsDecimalPoint(text[i])) {
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      ++i;
      ++digits;
    }
  }
  if (digits == 0) {
    return span;
  }
  span.mantissaEnd = i;
  span.end = i;
  if (i < text.size() && IsExponentLetter(text[i])) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      ++j;
    }
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) {
        ++j;
      }
      span.end = j;
    }
  }
  return span;
}

// Decides between an infinity and zero for a number out of the double range:
// the decimal exponent of its first significant digit says which.
bool IsHuge(std::string_view number, size_t mantissaLength) {
  long long pointPosition = -1;  // digits before the point
  long long firstSignificant = -1;
  long long digitIndex = 0;
  for (size_t i = 0; i < mantissaLength; ++i) {
    char c = number[i];
    if (c == '.') {
      pointPosition = digitIndex;
    } else if (IsDigit(c)) {
      if (c != '0' && firstSignificant < 0) {
        firstSignificant = digitIndex;
      }
      ++digitIndex;
    }
  }
  if (pointPosition < 0) {
    pointPosition = digitIndex;
  }
  long long exponent = 0;
  if (mantissaLength < number.size()) {
    size_t i = mantissaLength + 1;
    bool negative = false;
    if (number[i] == '+' || number[i] == '-') {
      negative = number[i] == '-';
      ++i;
    }
    for (; i < number.size(); ++i) {
      if (exponent < 1000000000LL) {
        exponent = exponent * 10 + (number[i] - '0');
      }
    }
    if (negative) {
      exponent = -exponent;
    }
  }
  // The value is 0.d... x 10^magnitude.
  long long magnitude = exponent + pointPosition - firstSignificant;
  return magnitude > 0;
}

}  // namespace

size_t PeriodNumberLength(std::string_view text) {
  NumberSpan span = ScanNumber(text);
  return span.end == span.begin ? 0 : span.end;
}

double ParsePeriod(std::string_view text) {
  NumberSpan span = ScanNumber(text);
  if (span.end == span.begin) {
    return 0.0;
  }
  std::string_view number = text.substr(span.begin, span.end - span.begin);
  size_t mantissaLength = span.mantissaEnd - span.begin;
  bool negative = number[0] == '-';
  if (number[0] == '+' || number[0] == '-') {
    number.remove_prefix(1);
    mantissaLength -= 1;
  }
  // from_chars is locale-independent but knows only "e" for an exponent.
  // Period fields are short, so the copy stays on the stack.
  char local[64];
  std::string longText;
  char* copy = local;
  if (number.size() > sizeof local) {
    longText.assign(number);
    copy = longText.data();
  } else {
    number.copy(local, number.size());
  }
  if (mantissaLength < number.size()) {
    copy[mantissaLength] = 'e';
  }
  std::replace(copy, copy + mantissaLength, ',', '.');
  std::string_view normalised(copy, number.size());
  double value = 0.0;
  auto result = std::from_chars(normalised.data(), normalised.data() + normalised.size(), value,
                                std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    value = IsHuge(normalised, mantissaLength) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

double ParsePeriod(const char* text) {
  return text == nullptr ? 0.0 : ParsePeriod(std::string_view(text));
}
