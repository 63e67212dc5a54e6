// The resource script reader of rc2cpp: a line-oriented preprocessor
// (comments, #include, object-like #define and #undef, #pragma code_page) and
// the tokenizer, which hand rc_parser.cpp a flat list of tokens with macros
// expanded. Limits: no conditional directives, no function-like macros.
#include "rc_lexer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// IncludeFile refuses at 16 nested includes, since each nested ReadText runs at depth + 1;
// EmitToken refuses at 32 nested macro expansions.
constexpr int MAX_INCLUDE_DEPTH = 16;
constexpr int MAX_MACRO_DEPTH = 32;

// Only '/' counts as a separator; a bare name such as "kadenzo.rc" gives ".", so its includes
// resolve against the current directory.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Blanks out comments, keeping line breaks so that line numbers stay right.
// Strings are left alone, so an address in a text survives.
std::string StripComments(const std::string& text) {
  // Works on a copy of the same length, blanking each comment character but keeping '\n', so every
  // later line number and position matches the source.
  std::string out = text;
  size_t i = 0;
  bool inString = false;
  while (i < out.size()) {
    char c = out[i];
    if (inString) {
      // A backslash skips the next character, so \" does not end the text; an escaped line break
      // is not skipped, and the line break still ends the text below.
      if (c == '\\' && i + 1 < out.size() && out[i + 1] != '\n') {
        i += 2;
        continue;
      }
      // A line break also ends a text, so an unclosed quote cannot hide comments on later lines;
      // ScanLine then reports the missing quote.
      if (c == '"' || c == '\n') {
        inString = false;
      }
      ++i;
    } else if (c == '"') {
      inString = true;
      ++i;
    } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
      while (i < out.size() && out[i] != '\n') {
        out[i++] = ' ';
      }
    } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
      out[i++] = ' ';
      out[i++] = ' ';
      while (i < out.size() && !(out[i] == '*' && i + 1 < out.size() && out[i + 1] == '/')) {
        if (out[i] != '\n') {
          out[i] = ' ';
        }
        ++i;
      }
      if (i < out.size()) {
        out[i++] = ' ';
        out[i++] = ' ';
      }
    } else {
      ++i;
    }
  }
  return out;
}

// The cast keeps bytes above 0x7F from reaching isalpha as negative values.
bool IsNameStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Splits one line into tokens. Strings take RC's "" for a quote and the
// escapes \n \t \r \a \\ \".
bool ScanLine(Reader& reader, const std::string& line, const std::string& where,
              std::vector<Token>* out) {
  // A single left-to-right pass; the first error stops the line through Fail, and tokens already
  // added to out are left as they are.
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
    } else if (c == '"') {
      std::string value;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char s = line[i];
        if (s == '"') {
          // Two quotes in a row inside a text stand for one quote, so "a""b" becomes a"b.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            value += '"';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        if (s == '\\') {
          // A backslash at the end of the line leaves closed false, which gives the missing-quote
          // error.
          if (i + 1 >= line.size()) {
            break;
          }
          char e = line[i + 1];
          switch (e) {
            case 'n':
              value += '\n';
              break;
            case 't':
              value += '\t';
              break;
            case 'r':
              value += '\r';
              break;
            case 'a':
              value += '\a';
              break;
            case '\\':
              value += '\\';
              break;
            case '"':
              value += '"';
              break;
            default:
              return Fail(reader, where, std::string("unsupported escape \\") + e + " in a text");
          }
          i += 2;
          continue;
        }
        value += s;
        ++i;
      }
      if (!closed) {
        return Fail(reader, where, "text without its closing quote");
      }
      bool ascii = std::all_of(value.begin(), value.end(),
                               [](char v) { return static_cast<unsigned char>(v) < 0x80; });
      if (!ascii && !reader.utf8) {
        return Fail(reader, where, "a text outside ASCII needs #pragma code_page(65001) first");
      }
      out->push_back({TOKEN_STRING, value, 0, where});
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t start = i;
      uint64_t value = 0;
      bool hex = c == '0' && i + 1 < line.size() && (line[i + 1] == 'x' || line[i + 1] == 'X');
      if (hex) {
        i += 2;
        if (i >= line.size() || !std::isxdigit(static_cast<unsigned char>(line[i]))) {
          return Fail(reader, where, "hexadecimal number without digits");
        }
      }
      while (i < line.size() && (hex ? std::isxdigit(static_cast<unsigned char>(line[i]))
                                     : std::isdigit(static_cast<unsigned char>(line[i])))) {
        char d = line[i];
        int digit = std::isdigit(static_cast<unsigned char>(d))
                        ? d - '0'
                        : std::tolower(static_cast<unsigned char>(d)) - 'a' + 10;
        value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        // Checked after every digit, so the value never passes 32 bits by more than one digit. For
        // 0x100000000 the ninth hex digit takes it to 0x100000000, and the message shows the text
        // read so far, "0x100000000...".
        if (value > 0xFFFFFFFFull) {
          return Fail(reader, where,
                      "number " + line.substr(start, i + 1 - start) + "... does not fit 32 bits");
        }
        ++i;
      }
      // Any number of L, l, U and u suffixes are skipped, so 0x20000L reads as 0x20000.
      while (i < line.size() &&
             (line[i] == 'L' || line[i] == 'l' || line[i] == 'U' || line[i] == 'u')) {
        ++i;
      }
      // A number running straight into letters or underscores, such as 12ab or 0x1g, is refused
      // rather than split into two tokens.
      if (i < line.size() && IsNameChar(line[i])) {
        return Fail(reader, where, "malformed number " + line.substr(start, i + 1 - start));
      }
      out->push_back(
          {TOKEN_NUMBER, line.substr(start, i - start), static_cast<uint32_t>(value), where});
    } else if (IsNameStart(c)) {
      size_t start = i;
      while (i < line.size() && IsNameChar(line[i])) {
        ++i;
      }
      out->push_back({TOKEN_NAME, line.substr(start, i - start), 0, where});
    } else if (std::strchr(",|&+-~(){}", c) != nullptr) {
      out->push_back({TOKEN_PUNCT, std::string(1, c), 0, where});
      ++i;
    } else {
      std::string shown =
          static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : "non-ASCII byte";
      return Fail(reader, where, "unexpected character '" + shown + "' outside a text");
    }
  }
  return true;
}

// Appends a token, replacing #define names by their definitions (which may
// use further names) at the place of use.
bool EmitToken(Reader& reader, const Token& token, int depth) {
  // Macro bodies are expanded at the place of use, so a definition may refer to a name defined
  // later. Each expanded token takes the use site's location, so errors point at the line that
  // used the name. An expansion nested MAX_MACRO_DEPTH deep, as LOOP defined as LOOP is, stops
  // with the self-reference error.
  if (token.kind == TOKEN_NAME) {
    auto macro = reader.macros.find(token.text);
    if (macro != reader.macros.end()) {
      if (depth >= MAX_MACRO_DEPTH) {
        return Fail(reader, token.where, "#define " + token.text + " refers to itself");
      }
      // Taking each token by value lets the location be overwritten without changing the stored
      // definition.
      for (Token expanded : macro->second) {
        expanded.where = token.where;
        if (!EmitToken(reader, expanded, depth + 1)) {
          return false;
        }
      }
      return true;
    }
  }
  reader.tokens.push_back(token);
  return true;
}

// An absolute path is tried as it is; otherwise the including file's folder comes first and then
// the -I folders in order. The first file that can be read is used, and later candidates are never
// tried.
bool IncludeFile(Reader& reader, const std::string& file, const std::string& fromName,
                 const std::string& where, int depth) {
  if (depth >= MAX_INCLUDE_DEPTH) {
    return Fail(reader, where, "#include nested too deeply");
  }
  std::vector<std::string> candidates;
  if (!file.empty() && file[0] == '/') {
    candidates.push_back(file);
  } else {
    candidates.push_back(FolderOf(fromName) + "/" + file);
    for (const std::string& dir : reader.includeDirs) {
      candidates.push_back(dir + "/" + file);
    }
  }
  for (const std::string& path : candidates) {
    std::string contents;
    if (ReadWholeFile(path, &contents)) {
      if (reader.onceFiles.count(path) != 0) {
        return true;
      }
      return ReadText(reader, contents, path, depth + 1);
    }
  }
  return Fail(reader, where, "cannot open included file \"" + file + "\"");
}

bool ReadDirective(Reader& reader, const std::string& directive, const std::string& name,
                   const std::string& where, int depth) {
  size_t i = 1;  // past '#'
  while (i < directive.size() && std::isspace(static_cast<unsigned char>(directive[i]))) {
    ++i;
  }
  size_t start = i;
  while (i < directive.size() && IsNameChar(directive[i])) {
    ++i;
  }
  std::string keyword = directive.substr(start, i - start);
  std::string rest = directive.substr(i);
  size_t first = rest.find_first_not_of(" \t\r");
  rest = first == std::string::npos ? std::string() : rest.substr(first);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) {
    rest.pop_back();
  }

  if (keyword == "include") {
    if (rest.size() >= 2 && rest.front() == '<' && rest.back() == '>') {
      return true;  // system headers: the converter's own table stands in for them
    }
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
      return IncludeFile(reader, rest.substr(1, rest.size() - 2), name, where, depth);
    }
    return Fail(reader, where, "#include needs \"file\" or <file>");
  }
  if (keyword == "define") {
    size_t n = 0;
    while (n < rest.size() && IsNameChar(rest[n])) {
      ++n;
    }
    // Rejects an empty name and one starting with a digit.
    if (n == 0 || !IsNameStart(rest[0])) {
      return Fail(reader, where, "#define needs a name");
    }
    // Only a '(' right after the name makes a function-like macro; "#define X (1)" with a space is
    // object-like, with the body "(1)".
    if (n < rest.size() && rest[n] == '(') {
      return Fail(reader, where,
                  "function-like #define " + rest.substr(0, n) + " is not supported");
    }
    std::vector<Token> body;
    // The body is stored as tokens without expansion and is expanded only when used; a second
    // #define of the same name replaces the first.
    if (!ScanLine(reader, rest.substr(n), where, &body)) {
      return false;
    }
    reader.macros[rest.substr(0, n)] = body;
    return true;
  }
  if (keyword == "undef") {
    // The whole trimmed rest is taken as the name; erasing a name that is not defined does
    // nothing.
    reader.macros.erase(rest);
    return true;
  }
  if (keyword == "pragma") {
    // All whitespace is removed, so "code_page ( 65001 )" is accepted as well.
    std::string compact;
    for (char c : rest) {
      if (!std::isspace(static_cast<unsigned char>(c))) {
        compact += c;
      }
    }
    if (compact == "once") {
      reader.onceFiles.insert(name);
      return true;
    }
    if (compact.rfind("code_page(", 0) == 0) {
      if (compact == "code_page(65001)") {
        reader.utf8 = true;
        return true;
      }
      return Fail(reader, where, "only #pragma code_page(65001) (UTF-8) is supported");
    }
    return Fail(reader, where, "unsupported #pragma " + rest);
  }
  return Fail(reader, where, "unsupported directive #" + keyword);
}

// The parser over the token list.

}  // namespace

// Only the first error is kept, so the message the user sees is the earliest failure even when
// callers unwind through further Fail calls; the false return lets callers write "return
// Fail(...)".
bool Fail(Reader& reader, const std::string& where, const std::string& message) {
  if (reader.error.empty()) {
    reader.error = where + ": " + message;
  }
  return false;
}

// Works byte by byte on a copy through toupper; non-ASCII bytes are passed through toupper as
// unsigned values.
std::string UpperCase(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

// Returns false only when the file cannot be opened or the read fails badly; an empty file
// succeeds with empty text.
bool ReadWholeFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  return !in.bad();
}

// Comments are stripped from the whole text before it is split into lines, so a block comment over
// several lines is blanked before any line is scanned. Lines are counted from 1 within this file,
// and an included file restarts the count under its own name.
bool ReadText(Reader& reader, const std::string& text, const std::string& name, int depth) {
  std::string stripped = StripComments(text);
  std::istringstream lines(stripped);
  std::string line;
  int lineNumber = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    std::string where = name + ":" + std::to_string(lineNumber);
    size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string::npos && line[first] == '#') {
      std::string directive = line.substr(first);
      // Trailing carriage returns are dropped, so a backslash continuation is found on CRLF lines
      // too.
      while (!directive.empty() && directive.back() == '\r') {
        directive.pop_back();
      }
      // Continuation lines are joined into one directive and advance the line count, but the
      // directive keeps the location of its first line.
      while (!directive.empty() && directive.back() == '\\' && std::getline(lines, line)) {
        ++lineNumber;
        directive.pop_back();
        directive += line;
      }
      if (!ReadDirective(reader, directive, name, where, depth)) {
        return false;
      }
      continue;
    }
    // Ordinary lines are tokenized first and each token is then emitted, expanding macros from
    // depth 0.
    std::vector<Token> tokens;
    if (!ScanLine(reader, line, where, &tokens)) {
      return false;
    }
    for (const Token& token : tokens) {
      if (!EmitToken(reader, token, 0)) {
        return false;
      }
    }
  }
  return true;
}
