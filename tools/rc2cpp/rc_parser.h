// Reads the dialog templates of a resource script (.rc) for the layer's
// dialog manager, and writes them out as C++ (see rc_writer.cpp).
//
// It understands the part of the resource language that kadenzo.rc uses and
// follows windres in every value it produces, so that Kadenzo.exe and the
// layer build see the same template: DIALOGEX with STYLE, EXSTYLE, CAPTION,
// FONT and LANGUAGE; the controls CONTROL, EDITTEXT, LTEXT, CTEXT, RTEXT,
// GROUPBOX, PUSHBUTTON and DEFPUSHBUTTON; LANGUAGE at file level; VERSIONINFO
// blocks (skipped); #include, #define (object-like), #undef and
// #pragma code_page(65001). Style expressions take the names of its table
// (the layer's values from platform/api/, documented Win32 values for the
// rest), #define names, numbers, |, &, +, -, ~, parentheses and NOT.
// Anything else is refused with "file:line: message".
// Texts are UTF-8 and must fit code page 1251, the program's ANSI code page.
// The preprocessor and tokenizer are rc_lexer.cpp, the parser rc_parser.cpp.
// Depends on the standard library, iconv and platform/api/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RcControl {
  std::string className;  // "EDIT", "STATIC", "BUTTON" (upper case) or as written
  std::string text;       // UTF-8
  int id;
  uint32_t style;  // WS_CHILD | WS_VISIBLE and the statement's own styles included
  uint32_t exStyle;
  int x;  // dialog units
  int y;
  int cx;
  int cy;
  std::string source;  // "file:line", for the generated comments and errors
};

struct RcDialog {
  int resourceId;
  int language;  // MAKELANGID(primary, sub)
  uint32_t style;
  uint32_t exStyle;
  int x;
  int y;
  int cx;
  int cy;
  std::string caption;  // UTF-8
  bool hasFont;
  std::string fontName;
  int fontPointSize;
  int fontWeight;
  bool fontItalic;
  int fontCharset;
  std::vector<RcControl> controls;
};

struct RcFile {
  std::vector<RcDialog> dialogs;
};

// Parses text as the contents of the file called name. #include "x" looks in
// the including file's folder, then in includeDirs; #include <x> is skipped
// (the names it would bring come from the converter's own table). Returns
// false with one line "file:line: message" in *error.
bool ParseRcText(const std::string& text, const std::string& name,
                 const std::vector<std::string>& includeDirs, RcFile* out, std::string* error);

// Reads and parses the file at path.
bool ParseRcFile(const std::string& path, const std::vector<std::string>& includeDirs, RcFile* out,
                 std::string* error);

// The C++ source defining FindDialogTemplate (platform/user/dialog_template.h)
// for the dialogs of rc. sourceName appears in its header comment.
std::string WriteTemplatesCpp(const RcFile& rc, const std::string& sourceName);

// Whether utf8 is well-formed UTF-8 whose every character code page 1251 has.
bool FitsCodePage1251(const std::string& utf8);
