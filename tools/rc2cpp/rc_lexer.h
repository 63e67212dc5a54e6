// Shared by rc2cpp's reader (rc_lexer.cpp) and parser (rc_parser.cpp) only:
// the tokens of a resource script and the reader that makes them.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

enum TokenKind { TOKEN_END, TOKEN_NAME, TOKEN_NUMBER, TOKEN_STRING, TOKEN_PUNCT };

struct Token {
  TokenKind kind;
  std::string text;  // the name, the punctuation, or the string's value
  uint32_t value;    // numbers
  std::string where;
};

struct Reader {
  std::vector<std::string> includeDirs;
  std::map<std::string, std::vector<Token>> macros;
  std::set<std::string> onceFiles;
  std::vector<Token> tokens;
  bool utf8;  // #pragma code_page(65001) seen
  std::string error;
};

// Reads a script (or an included file) into reader.tokens, expanding macros;
// false with reader.error set ("file:line: message") on anything refused.
bool ReadText(Reader& reader, const std::string& text, const std::string& name, int depth);
// Records the first failure as "where: message"; always false.
bool Fail(Reader& reader, const std::string& where, const std::string& message);
bool ReadWholeFile(const std::string& path, std::string* text);
std::string UpperCase(std::string text);
