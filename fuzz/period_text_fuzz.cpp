// Fuzzes the period text parser against an independent reference: a regular
// expression for the grammar, and strtod in the "C" locale on the accepted
// prefix with the "d" exponent letters spelled "e" and a decimal comma spelled
// ".".
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "rhythm_model.h"

namespace {

const std::regex& Grammar() {
  static const std::regex grammar(
      "^[ \\t\\n\\v\\f\\r]*[+-]?([0-9]+[.,]?[0-9]*|[.,][0-9]+)([eEdD][+-]?[0-9]+)?",
      std::regex::ECMAScript | std::regex::optimize);
  return grammar;
}

[[noreturn]] void Fail(const std::string& text, const char* what, double got, double want) {
  std::fprintf(stderr, "period text \"%s\": %s: got %.17g, want %.17g\n", text.c_str(), what, got,
               want);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The period fields hold at most 31 characters; longer inputs only slow the
  // regular expression down without reaching new parser states.
  if (size > 256) {
    return 0;
  }
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string cText = text.substr(0, text.find('\0'));

  double got = ParsePeriod(cText.c_str());

  std::smatch match;
  if (!std::regex_search(cText, match, Grammar())) {
    if (got != 0.0 || std::signbit(got)) {
      Fail(cText, "no number", got, 0.0);
    }
    if (PeriodNumberLength(cText) != 0) {
      Fail(cText, "length of no number", static_cast<double>(PeriodNumberLength(cText)), 0.0);
    }
    return 0;
  }
  std::string prefix = match.str(0);
  if (PeriodNumberLength(cText) != prefix.size()) {
    Fail(cText, "accepted length", static_cast<double>(PeriodNumberLength(cText)),
         static_cast<double>(prefix.size()));
  }
  for (char& c : prefix) {
    if (c == 'd' || c == 'D') {
      c = 'e';
    } else if (c == ',') {
      c = '.';
    }
  }
  errno = 0;
  char* end = nullptr;
  double want = std::strtod(prefix.c_str(), &end);
  if (static_cast<size_t>(end - prefix.c_str()) != prefix.size()) {
    Fail(cText, "strtod stopped early", static_cast<double>(end - prefix.c_str()),
         static_cast<double>(prefix.size()));
  }
  if (got != want || std::signbit(got) != std::signbit(want)) {
    Fail(cText, "value", got, want);
  }
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C");
  return 0;
}
