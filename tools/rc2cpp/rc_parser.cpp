// The resource script parser of rc2cpp: the DIALOGEX subset described in
// rc_parser.h, over the tokens rc_lexer.cpp reads.
//
// Values follow windres, the compiler of the Windows build: a control's style
// starts from WS_CHILD | WS_VISIBLE and the statement's base style, each "| x"
// adds to it and each "NOT x" takes away, left to right; a shorthand statement
// without a style gets its documented default instead. Numeric resource ids
// only.
#include <algorithm>

#include "api/gdi.h"
#include "api/user.h"
#include "rc_lexer.h"
#include "rc_parser.h"

namespace {

// Style, language and id names a dialog template may use. Those the layer
// declares take its values (platform/api/); the rest, which the layer does
// not implement, keep the values of the public Win32 documentation here.
struct NamedValue {
  // One entry of NAMES: a spelling and the value it stands for in a style or id expression.
  const char* name;
  uint32_t value;
};

// Stringizes the identifier for the lookup spelling and takes its value from the included api
// headers, cast to uint32_t, so the table follows whatever values those headers declare.
#define KZ_NAMED(name) \
  { #name, static_cast < uint32_t>(name) }

// Searched linearly and case-sensitively by ParseUnary and ParseFile, so "ws_child" is not found;
// if a spelling appeared twice, the first entry would win.
constexpr NamedValue NAMES[] = {
    // Window styles.
    KZ_NAMED(WS_OVERLAPPED),
    KZ_NAMED(WS_POPUP),
    KZ_NAMED(WS_CHILD),
    KZ_NAMED(WS_MINIMIZE),
    KZ_NAMED(WS_VISIBLE),
    KZ_NAMED(WS_DISABLED),
    KZ_NAMED(WS_CLIPSIBLINGS),
    KZ_NAMED(WS_CLIPCHILDREN),
    KZ_NAMED(WS_MAXIMIZE),
    KZ_NAMED(WS_CAPTION),
    KZ_NAMED(WS_BORDER),
    KZ_NAMED(WS_DLGFRAME),
    KZ_NAMED(WS_VSCROLL),
    KZ_NAMED(WS_HSCROLL),
    KZ_NAMED(WS_SYSMENU),
    KZ_NAMED(WS_THICKFRAME),
    KZ_NAMED(WS_GROUP),
    KZ_NAMED(WS_TABSTOP),
    KZ_NAMED(WS_MINIMIZEBOX),
    KZ_NAMED(WS_MAXIMIZEBOX),
    // Extended window styles.
    KZ_NAMED(WS_EX_DLGMODALFRAME),
    KZ_NAMED(WS_EX_TOPMOST),
    KZ_NAMED(WS_EX_TOOLWINDOW),
    KZ_NAMED(WS_EX_WINDOWEDGE),
    KZ_NAMED(WS_EX_CLIENTEDGE),
    KZ_NAMED(WS_EX_CONTROLPARENT),
    KZ_NAMED(WS_EX_STATICEDGE),
    // Dialog styles.
    KZ_NAMED(DS_ABSALIGN),
    KZ_NAMED(DS_SYSMODAL),
    KZ_NAMED(DS_3DLOOK),
    KZ_NAMED(DS_FIXEDSYS),
    KZ_NAMED(DS_SETFONT),
    KZ_NAMED(DS_MODALFRAME),
    KZ_NAMED(DS_CONTROL),
    KZ_NAMED(DS_CENTER),
    KZ_NAMED(DS_SHELLFONT),
    // Edit styles.
    KZ_NAMED(ES_LEFT),
    KZ_NAMED(ES_CENTER),
    KZ_NAMED(ES_RIGHT),
    KZ_NAMED(ES_MULTILINE),
    KZ_NAMED(ES_UPPERCASE),
    KZ_NAMED(ES_LOWERCASE),
    KZ_NAMED(ES_PASSWORD),
    KZ_NAMED(ES_AUTOVSCROLL),
    KZ_NAMED(ES_AUTOHSCROLL),
    KZ_NAMED(ES_NOHIDESEL),
    KZ_NAMED(ES_READONLY),
    KZ_NAMED(ES_NUMBER),
    // Static styles.
    KZ_NAMED(SS_LEFT),
    KZ_NAMED(SS_CENTER),
    KZ_NAMED(SS_RIGHT),
    KZ_NAMED(SS_BLACKRECT),
    KZ_NAMED(SS_GRAYRECT),
    KZ_NAMED(SS_WHITERECT),
    KZ_NAMED(SS_BLACKFRAME),
    KZ_NAMED(SS_GRAYFRAME),
    KZ_NAMED(SS_WHITEFRAME),
    KZ_NAMED(SS_SIMPLE),
    KZ_NAMED(SS_LEFTNOWORDWRAP),
    KZ_NAMED(SS_ETCHEDFRAME),
    KZ_NAMED(SS_NOPREFIX),
    KZ_NAMED(SS_NOTIFY),
    KZ_NAMED(SS_CENTERIMAGE),
    KZ_NAMED(SS_SUNKEN),
    // Button styles.
    KZ_NAMED(BS_PUSHBUTTON),
    KZ_NAMED(BS_DEFPUSHBUTTON),
    KZ_NAMED(BS_CHECKBOX),
    KZ_NAMED(BS_AUTOCHECKBOX),
    KZ_NAMED(BS_GROUPBOX),
    // Ids.
    KZ_NAMED(IDOK),
    KZ_NAMED(IDCANCEL),
    // Font values.
    KZ_NAMED(FW_DONTCARE),
    KZ_NAMED(FW_NORMAL),
    KZ_NAMED(FW_BOLD),
    KZ_NAMED(FALSE),
    KZ_NAMED(TRUE),
    KZ_NAMED(ANSI_CHARSET),
    KZ_NAMED(DEFAULT_CHARSET),
    KZ_NAMED(RUSSIAN_CHARSET),
    // Names the layer does not declare: styles it does not implement,
    // languages, and the resource compiler's own.
    {"WS_EX_NOPARENTNOTIFY", 0x00000004},
    {"WS_EX_TRANSPARENT", 0x00000020},
    {"WS_EX_CONTEXTHELP", 0x00000400},
    {"WS_EX_RIGHT", 0x00001000},
    {"WS_EX_APPWINDOW", 0x00040000},
    {"DS_NOFAILCREATE", 0x0010},
    {"DS_LOCALEDIT", 0x0020},
    {"DS_NOIDLEMSG", 0x0100},
    {"DS_SETFOREGROUND", 0x0200},
    {"DS_CENTERMOUSE", 0x1000},
    {"DS_CONTEXTHELP", 0x2000},
    {"ES_OEMCONVERT", 0x0400},
    {"ES_WANTRETURN", 0x1000},
    {"SS_ICON", 0x0003},
    {"SS_ETCHEDHORZ", 0x0010},
    {"SS_ETCHEDVERT", 0x0011},
    {"SS_RIGHTJUST", 0x0400},
    {"BS_RADIOBUTTON", 0x0004},
    {"BS_3STATE", 0x0005},
    {"BS_AUTO3STATE", 0x0006},
    {"BS_AUTORADIOBUTTON", 0x0009},
    {"BS_LEFTTEXT", 0x0020},
    {"BS_LEFT", 0x0100},
    {"BS_RIGHT", 0x0200},
    {"BS_CENTER", 0x0300},
    {"BS_TOP", 0x0400},
    {"BS_BOTTOM", 0x0800},
    {"BS_VCENTER", 0x0C00},
    {"BS_MULTILINE", 0x2000},
    {"BS_NOTIFY", 0x4000},
    {"BS_FLAT", 0x8000},
    {"LANG_NEUTRAL", 0x00},
    {"LANG_ENGLISH", 0x09},
    {"LANG_GERMAN", 0x07},
    {"LANG_RUSSIAN", 0x19},
    {"LANG_UKRAINIAN", 0x22},
    {"SUBLANG_NEUTRAL", 0x00},
    {"SUBLANG_DEFAULT", 0x01},
    {"SUBLANG_SYS_DEFAULT", 0x02},
    {"SUBLANG_ENGLISH_US", 0x01},
    {"SUBLANG_RUSSIAN_RUSSIA", 0x01},
    {"IDC_STATIC", 0xFFFFFFFF},
    {"VS_VERSION_INFO", 1},
};

#undef KZ_NAMED

// Copies of header values in fixed types, used by the control table and by the default styles in
// ParseControl and ParseDialog.
constexpr uint32_t STYLE_WS_CHILD_VISIBLE = WS_CHILD | WS_VISIBLE;
constexpr uint32_t STYLE_WS_POPUP = WS_POPUP;
constexpr uint32_t STYLE_WS_BORDER = WS_BORDER;
constexpr uint32_t STYLE_WS_SYSMENU = WS_SYSMENU;
constexpr uint32_t STYLE_WS_CAPTION = WS_CAPTION;
constexpr uint32_t STYLE_WS_GROUP = WS_GROUP;
constexpr uint32_t STYLE_WS_TABSTOP = WS_TABSTOP;
constexpr uint32_t STYLE_DS_SETFONT = DS_SETFONT;
constexpr int DEFAULT_CHARSET_VALUE = DEFAULT_CHARSET;

// The shorthand control statements: the class they make, the style they get
// when none is written, and the style a written one is added to.
struct ControlStatement {
  // Compared with the statement's first token case-insensitively, through IsKeyword.
  const char* keyword;
  const char* className;
  // Used only when no style is written, e.g. a bare LTEXT gets WS_CHILD | WS_VISIBLE | WS_GROUP.
  uint32_t defaultStyle;
  // Starting value when a style is written, before WS_CHILD | WS_VISIBLE is added. For LTEXT it
  // lacks WS_GROUP, so "LTEXT ..., WS_TABSTOP" ends up without WS_GROUP.
  uint32_t baseStyle;
  // False only for EDITTEXT, which has no text argument and starts directly with its id.
  bool hasText;
};

constexpr ControlStatement CONTROL_STATEMENTS[] = {
    {"LTEXT", "STATIC", 0x0000 | STYLE_WS_GROUP, 0x0000, true},
    {"CTEXT", "STATIC", 0x0001 | STYLE_WS_GROUP, 0x0001, true},
    {"RTEXT", "STATIC", 0x0002 | STYLE_WS_GROUP, 0x0002, true},
    {"EDITTEXT", "EDIT", STYLE_WS_BORDER | STYLE_WS_TABSTOP, STYLE_WS_BORDER | STYLE_WS_TABSTOP,
     false},
    {"GROUPBOX", "BUTTON", 0x0007, 0x0007, true},
    {"PUSHBUTTON", "BUTTON", 0x0000 | STYLE_WS_TABSTOP, 0x0000 | STYLE_WS_TABSTOP, true},
    {"DEFPUSHBUTTON", "BUTTON", 0x0001 | STYLE_WS_TABSTOP, 0x0001 | STYLE_WS_TABSTOP, true},
};

// Predefined classes are stored as atoms in a compiled template, so their
// spelling carries no meaning; the layer knows them in upper case.
constexpr const char* PREDEFINED_CLASSES[] = {"BUTTON",  "EDIT",      "STATIC",
                                              "LISTBOX", "SCROLLBAR", "COMBOBOX"};

// Cursor over reader->tokens; end is the sentinel returned once next reaches the end, so reads
// past the last token never index out of range.
struct Parser {
  Reader* reader;
  size_t next;
  Token end;
};

// The returned reference points into reader->tokens or at p.end; nothing in this parser changes
// the vector, so it stays valid while parsing.
const Token& Peek(Parser& p) {
  return p.next < p.reader->tokens.size() ? p.reader->tokens[p.next] : p.end;
}

// Never moves past the end, so repeated calls at the end keep returning p.end; every loop that
// could run off the file must test for TOKEN_END.
const Token& Take(Parser& p) {
  const Token& token = Peek(p);
  if (p.next < p.reader->tokens.size()) {
    ++p.next;
  }
  return token;
}

// Reports the failure at the token's "file:line"; always returns false so callers can return it
// directly.
bool Fail(Parser& p, const Token& at, const std::string& message) {
  return Fail(*p.reader, at.where, message);
}

std::string Describe(const Token& token) {
  switch (token.kind) {
    case TOKEN_END:
      return "the end of the file";
    case TOKEN_STRING:
      return "a text";
    default:
      return "'" + token.text + "'";
  }
}

// Keywords match in any case ("begin", "Begin"), unlike the case-sensitive NAMES lookup.
bool IsKeyword(const Token& token, const char* keyword) {
  return token.kind == TOKEN_NAME && UpperCase(token.text) == keyword;
}

bool IsPunct(const Token& token, const char* punct) {
  return token.kind == TOKEN_PUNCT && token.text == punct;
}

bool IsBegin(const Token& token) {
  return IsKeyword(token, "BEGIN") || IsPunct(token, "{");
}
// Both END and "}" close a block, so the two spellings can be mixed.
bool IsEnd(const Token& token) {
  return IsKeyword(token, "END") || IsPunct(token, "}");
}

// Consumes the token even when it is not a comma; harmless, because every failure ends the whole
// parse.
bool ExpectComma(Parser& p, const char* what) {
  const Token& token = Take(p);
  if (!IsPunct(token, ",")) {
    return Fail(p, token,
                std::string("expected ',' before ") + what + ", found " + Describe(token));
  }
  return true;
}

// Declared ahead because a parenthesised operand in ParseUnary starts again at the loosest level.
bool ParseOr(Parser& p, uint32_t* value);

// Innermost level of the expression grammar (unary > +,- > & > |). All arithmetic is uint32_t and
// wraps modulo 2^32. Unary operators nest right to left: "- ~0" is ~0 = 0xFFFFFFFF, then negated
// to 1.
bool ParseUnary(Parser& p, uint32_t* value) {
  const Token& token = Take(p);
  if (IsPunct(token, "-") || IsPunct(token, "~")) {
    uint32_t operand = 0;
    if (!ParseUnary(p, &operand)) {
      return false;
    }
    *value = token.text == "-" ? 0u - operand : ~operand;
    return true;
  }
  if (IsPunct(token, "(")) {
    if (!ParseOr(p, value)) {
      return false;
    }
    const Token& close = Take(p);
    if (!IsPunct(close, ")")) {
      return Fail(p, close, "expected ')', found " + Describe(close));
    }
    return true;
  }
  if (token.kind == TOKEN_NUMBER) {
    *value = token.value;
    return true;
  }
  // Names from #define were already replaced by the reader, which expands macros as it reads, so
  // only table names are valid here.
  if (token.kind == TOKEN_NAME) {
    for (const NamedValue& named : NAMES) {
      if (token.text == named.name) {
        *value = named.value;
        return true;
      }
    }
    return Fail(p, token, "unknown name '" + token.text + "': define it or use a number");
  }
  return Fail(p, token, "expected a number, found " + Describe(token));
}

// Left-associative: "10 - 3 - 2" is (10 - 3) - 2 = 5.
bool ParseAdd(Parser& p, uint32_t* value) {
  if (!ParseUnary(p, value)) {
    return false;
  }
  while (IsPunct(Peek(p), "+") || IsPunct(Peek(p), "-")) {
    bool plus = Take(p).text == "+";
    uint32_t operand = 0;
    if (!ParseUnary(p, &operand)) {
      return false;
    }
    *value = plus ? *value + operand : *value - operand;
  }
  return true;
}

// & binds looser than + and -: "1 + 2 & 3" is (1 + 2) & 3 = 3.
bool ParseAnd(Parser& p, uint32_t* value) {
  if (!ParseAdd(p, value)) {
    return false;
  }
  while (IsPunct(Peek(p), "&")) {
    Take(p);
    uint32_t operand = 0;
    if (!ParseAdd(p, &operand)) {
      return false;
    }
    *value &= operand;
  }
  return true;
}

// Loosest level. ParseStyle does not use it; it handles | itself so that NOT can apply to a single
// operand.
bool ParseOr(Parser& p, uint32_t* value) {
  if (!ParseAnd(p, value)) {
    return false;
  }
  while (IsPunct(Peek(p), "|")) {
    Take(p);
    uint32_t operand = 0;
    if (!ParseAnd(p, &operand)) {
      return false;
    }
    *value |= operand;
  }
  return true;
}

// A style: "| x" adds to the running value, "NOT x" takes x away.
bool ParseStyle(Parser& p, uint32_t base, uint32_t* value) {
  *value = base;
  // Each operand is an & expression, and the first one is ORed into base rather than replacing it.
  // Example: base 0x50000000 with "NOT 0x10000000 | 0x4" clears to 0x40000000, then ORs to
  // 0x40000004.
  while (true) {
    bool clear = false;
    if (IsKeyword(Peek(p), "NOT")) {
      Take(p);
      clear = true;
    }
    uint32_t operand = 0;
    if (!ParseAnd(p, &operand)) {
      return false;
    }
    *value = clear ? (*value & ~operand) : (*value | operand);
    if (!IsPunct(Peek(p), "|")) {
      return true;
    }
    Take(p);
  }
}

// A signed value that must lie within [low, high].
bool ParseInt(Parser& p, const char* what, int64_t low, int64_t high, int* value) {
  const Token& at = Peek(p);
  uint32_t raw = 0;
  if (!ParseOr(p, &raw)) {
    return false;
  }
  // Reinterprets the 32-bit result as signed: IDC_STATIC's 0xFFFFFFFF becomes -1, and anything
  // from 0x80000000 up is negative. For example, 40000 as an x value is refused as outside
  // -32768..32767.
  int64_t signedValue = static_cast<int32_t>(raw);
  if (signedValue < low || signedValue > high) {
    return Fail(p, at,
                std::string(what) + " " + std::to_string(signedValue) + " is outside " +
                    std::to_string(low) + ".." + std::to_string(high));
  }
  *value = static_cast<int>(signedValue);
  return true;
}

// Accepts only a string token whose UTF-8 fits code page 1251, as FitsCodePage1251 checks. The
// stored text stays in UTF-8.
bool ParseText(Parser& p, const char* what, std::string* text) {
  const Token& token = Take(p);
  if (token.kind != TOKEN_STRING) {
    return Fail(p, token, std::string("expected ") + what + " in quotes, found " + Describe(token));
  }
  if (!FitsCodePage1251(token.text)) {
    return Fail(
        p, token,
        std::string(what) + " \"" + token.text + "\" is not UTF-8 that code page 1251 can hold");
  }
  *text = token.text;
  return true;
}

// Primary language in the low 10 bits, sublanguage in the next 6: LANG_ENGLISH 0x09 with
// SUBLANG_ENGLISH_US 0x01 gives 0x0409.
bool ParseLanguage(Parser& p, int* language) {
  int primary = 0;
  int sub = 0;
  if (!ParseInt(p, "primary language", 0, 0x3FF, &primary) || !ExpectComma(p, "the sublanguage") ||
      !ParseInt(p, "sublanguage", 0, 0x3F, &sub)) {
    return false;
  }
  *language = primary | (sub << 10);
  return true;
}

// x, y, cx, cy of a dialog or control, as the 16-bit values a template holds.
bool ParseRect(Parser& p, int* x, int* y, int* cx, int* cy) {
  return ParseInt(p, "x", -32768, 32767, x) && ExpectComma(p, "y") &&
         ParseInt(p, "y", -32768, 32767, y) && ExpectComma(p, "the width") &&
         ParseInt(p, "width", -32768, 32767, cx) && ExpectComma(p, "the height") &&
         ParseInt(p, "height", -32768, 32767, cy);
}

// Predefined classes are upper-cased ("Button" gives "BUTTON"); any other class name is kept
// exactly as written.
std::string ControlClassName(const std::string& written) {
  std::string upper = UpperCase(written);
  for (const char* name : PREDEFINED_CLASSES) {
    if (upper == name) {
      return upper;
    }
  }
  return written;
}

// The optional ", exstyle [, helpid]" at the end of a control.
bool ParseControlTail(Parser& p, RcControl* control) {
  if (!IsPunct(Peek(p), ",")) {
    return true;
  }
  Take(p);
  if (!ParseStyle(p, 0, &control->exStyle)) {
    return false;
  }
  if (IsPunct(Peek(p), ",")) {
    Take(p);
    uint32_t helpId = 0;
    return ParseOr(p, &helpId);
  }
  return true;
}

// Fills every field the statement defines. EDITTEXT leaves text unchanged, so it is empty for a
// fresh RcControl.
bool ParseControl(Parser& p, RcControl* control) {
  const Token& keyword = Take(p);
  control->source = keyword.where;
  control->exStyle = 0;
  if (IsKeyword(keyword, "CONTROL")) {
    std::string className;
    // CONTROL order is text, id, class, style, rect. The style is required, and WS_CHILD |
    // WS_VISIBLE is its starting value.
    if (!ParseText(p, "control text", &control->text) || !ExpectComma(p, "the id") ||
        !ParseInt(p, "control id", INT32_MIN, INT32_MAX, &control->id) ||
        !ExpectComma(p, "the class") || !ParseText(p, "class name", &className) ||
        !ExpectComma(p, "the style") || !ParseStyle(p, STYLE_WS_CHILD_VISIBLE, &control->style) ||
        !ExpectComma(p, "the position") ||
        !ParseRect(p, &control->x, &control->y, &control->cx, &control->cy)) {
      return false;
    }
    // Reported at the CONTROL keyword, since the class text token has already been consumed.
    if (className.empty()) {
      return Fail(p, keyword, "empty class name");
    }
    control->className = ControlClassName(className);
    return ParseControlTail(p, control);
  }
  for (const ControlStatement& statement : CONTROL_STATEMENTS) {
    if (!IsKeyword(keyword, statement.keyword)) {
      continue;
    }
    control->className = statement.className;
    if (statement.hasText) {
      if (!ParseText(p, "control text", &control->text) || !ExpectComma(p, "the id")) {
        return false;
      }
    }
    if (!ParseInt(p, "control id", INT32_MIN, INT32_MAX, &control->id) ||
        !ExpectComma(p, "the position") ||
        !ParseRect(p, &control->x, &control->y, &control->cx, &control->cy)) {
      return false;
    }
    // No style argument, so the statement's default applies. For EDITTEXT this gives WS_CHILD |
    // WS_VISIBLE | WS_BORDER | WS_TABSTOP.
    control->style = STYLE_WS_CHILD_VISIBLE | statement.defaultStyle;
    if (IsPunct(Peek(p), ",")) {
      Take(p);
      // A written style is added to the base, e.g. "EDITTEXT 5, 0,0,50,12, ES_NUMBER" keeps
      // WS_BORDER and WS_TABSTOP; "NOT WS_BORDER" is needed to drop the border.
      if (!ParseStyle(p, STYLE_WS_CHILD_VISIBLE | statement.baseStyle, &control->style)) {
        return false;
      }
      return ParseControlTail(p, control);
    }
    return true;
  }
  // Also reached for a stray TOKEN_END, whose description reads "the end of the file".
  return Fail(p, keyword, "expected a control statement or END, found " + Describe(keyword));
}

// Reads the rect, an optional help id, then option statements up to BEGIN, then controls up to
// END. at is the type token, used when END is missing.
bool ParseDialog(Parser& p, int resourceId, int language, const Token& at, RcDialog* dialog) {
  dialog->resourceId = resourceId;
  dialog->language = language;
  dialog->exStyle = 0;
  dialog->hasFont = false;
  dialog->fontPointSize = 0;
  dialog->fontWeight = 0;
  dialog->fontItalic = false;
  // Charset default for a FONT statement that gives no charset, and for a dialog with no FONT at
  // all.
  dialog->fontCharset = DEFAULT_CHARSET_VALUE;
  if (!ParseRect(p, &dialog->x, &dialog->y, &dialog->cx, &dialog->cy)) {
    return false;
  }
  if (IsPunct(Peek(p), ",")) {
    Take(p);
    uint32_t helpId = 0;
    if (!ParseOr(p, &helpId)) {
      return false;
    }
  }
  bool hasStyle = false;
  bool hasCaption = false;
  uint32_t style = 0;
  // Ends only at BEGIN; at the end of the tokens Take returns TOKEN_END, which matches no option,
  // so the loop fails instead of spinning.
  while (!IsBegin(Peek(p))) {
    const Token& option = Take(p);
    if (IsKeyword(option, "STYLE")) {
      hasStyle = true;
      // ParseStyle resets style to 0, so a repeated STYLE keeps only the last one. The same holds
      // for EXSTYLE below.
      if (!ParseStyle(p, 0, &style)) {
        return false;
      }
    } else if (IsKeyword(option, "EXSTYLE")) {
      if (!ParseStyle(p, 0, &dialog->exStyle)) {
        return false;
      }
    } else if (IsKeyword(option, "CAPTION")) {
      hasCaption = true;
      if (!ParseText(p, "caption", &dialog->caption)) {
        return false;
      }
    } else if (IsKeyword(option, "FONT")) {
      // Weight, italic flag and charset are each read only when the previous one was given; weight
      // stays 0 when omitted.
      dialog->hasFont = true;
      if (!ParseInt(p, "font size", 1, 32767, &dialog->fontPointSize) ||
          !ExpectComma(p, "the font name") || !ParseText(p, "font name", &dialog->fontName)) {
        return false;
      }
      int italic = 0;
      if (IsPunct(Peek(p), ",")) {
        Take(p);
        if (!ParseInt(p, "font weight", 0, 1000, &dialog->fontWeight)) {
          return false;
        }
        if (IsPunct(Peek(p), ",")) {
          Take(p);
          if (!ParseInt(p, "font italic flag", 0, 1, &italic)) {
            return false;
          }
          if (IsPunct(Peek(p), ",")) {
            Take(p);
            if (!ParseInt(p, "font character set", 0, 255, &dialog->fontCharset)) {
              return false;
            }
          }
        }
      }
      dialog->fontItalic = italic != 0;
    } else if (IsKeyword(option, "LANGUAGE")) {
      // Overrides the file-level LANGUAGE for this dialog only.
      if (!ParseLanguage(p, &dialog->language)) {
        return false;
      }
    } else if (IsKeyword(option, "CHARACTERISTICS") || IsKeyword(option, "VERSION")) {
      // Parsed for syntax only; the values are not stored anywhere.
      uint32_t ignored = 0;
      if (!ParseOr(p, &ignored)) {
        return false;
      }
    } else {
      return Fail(p, option, "unsupported dialog statement " + Describe(option));
    }
  }
  Take(p);  // BEGIN
  // As windres: a popup with border and system menu unless STYLE says
  // otherwise, and CAPTION and FONT bring their own style bits.
  dialog->style = hasStyle ? style : (STYLE_WS_POPUP | STYLE_WS_BORDER | STYLE_WS_SYSMENU);
  if (hasCaption) {
    dialog->style |= STYLE_WS_CAPTION;
  }
  if (dialog->hasFont) {
    dialog->style |= STYLE_DS_SETFONT;
  }
  // The TOKEN_END test gives a missing END its own message, located at the dialog's type token
  // rather than at the end of the file.
  while (!IsEnd(Peek(p))) {
    if (Peek(p).kind == TOKEN_END) {
      return Fail(p, at, "dialog without its END");
    }
    // Each control is parsed into a fresh object and then copied into the dialog.
    RcControl control;
    if (!ParseControl(p, &control)) {
      return false;
    }
    dialog->controls.push_back(control);
  }
  Take(p);  // END
  return true;
}

// Skips a VERSIONINFO: its fixed fields up to BEGIN, then the nested blocks.
bool SkipVersionInfo(Parser& p, const Token& at) {
  // Stops before BEGIN without consuming it, so the do-loop below sees it first and starts at
  // depth 1.
  while (!IsBegin(Peek(p))) {
    if (Take(p).kind == TOKEN_END) {
      return Fail(p, at, "VERSIONINFO without BEGIN");
    }
  }
  // Counts BEGIN/{ against END/}: "BEGIN BLOCK "x" BEGIN ... END END" goes 1, 2, 1, 0, and the
  // loop stops right after the matching END.
  int depth = 0;
  do {
    const Token& token = Take(p);
    if (token.kind == TOKEN_END) {
      return Fail(p, at, "VERSIONINFO without its END");
    }
    if (IsBegin(token)) {
      ++depth;
    } else if (IsEnd(token)) {
      --depth;
    }
  } while (depth > 0);
  return true;
}

// The file-level language starts at 0 and applies to every following dialog until the next
// LANGUAGE statement.
bool ParseFile(Parser& p, RcFile* out) {
  int language = 0;
  while (Peek(p).kind != TOKEN_END) {
    const Token& first = Peek(p);
    if (IsKeyword(first, "LANGUAGE")) {
      Take(p);
      if (!ParseLanguage(p, &language)) {
        return false;
      }
      continue;
    }
    // Rejects names that are not in NAMES (named resources are not supported). #define names
    // arrive here already expanded, and table names such as VS_VERSION_INFO are allowed.
    if (first.kind == TOKEN_NAME &&
        std::none_of(std::begin(NAMES), std::end(NAMES),
                     [&](const NamedValue& n) { return first.text == n.name; })) {
      return Fail(p, first,
                  "expected a resource id or LANGUAGE, found '" + first.text +
                      "' (resource ids must be numbers or #define names)");
    }
    // Keeps the id's location for the "defined twice" message after the id has been parsed.
    Token idToken = first;
    int resourceId = 0;
    // Numeric ids only, 1 through 65535.
    if (!ParseInt(p, "resource id", 1, 65535, &resourceId)) {
      return false;
    }
    Token type = Take(p);
    if (IsKeyword(type, "DIALOGEX")) {
      // Duplicates are checked by id alone, so the same id under two different LANGUAGE statements
      // is refused as well.
      for (const RcDialog& other : out->dialogs) {
        if (other.resourceId == resourceId) {
          return Fail(p, idToken, "dialog " + std::to_string(resourceId) + " defined twice");
        }
      }
      RcDialog dialog;
      if (!ParseDialog(p, resourceId, language, type, &dialog)) {
        return false;
      }
      out->dialogs.push_back(dialog);
    } else if (IsKeyword(type, "VERSIONINFO")) {
      // A VERSIONINFO leaves nothing in out; its block is only consumed.
      if (!SkipVersionInfo(p, type)) {
        return false;
      }
    } else if (IsKeyword(type, "DIALOG")) {
      return Fail(p, type, "DIALOG is not supported: write the template as DIALOGEX");
    } else {
      return Fail(p, type, "unsupported resource type " + Describe(type));
    }
  }
  return true;
}

}  // namespace

// Clears out->dialogs both at the start and on failure, so a failed parse never leaves partial
// dialogs behind.
bool ParseRcText(const std::string& text, const std::string& name,
                 const std::vector<std::string>& includeDirs, RcFile* out, std::string* error) {
  Reader reader;
  reader.includeDirs = includeDirs;
  reader.utf8 = false;
  out->dialogs.clear();
  // Depth 0 marks the top-level file; included files are read at greater depths.
  bool ok = ReadText(reader, text, name, 0);
  if (ok) {
    // The sentinel's location is the file name, or the last token's "file:line" when there are
    // tokens, so errors at the end of the input name a real line.
    Parser parser = {&reader, 0, {TOKEN_END, "", 0, name}};
    if (!reader.tokens.empty()) {
      parser.end.where = reader.tokens.back().where;
    }
    ok = ParseFile(parser, out);
  }
  if (!ok) {
    *error = reader.error;
    out->dialogs.clear();
  }
  return ok;
}

// The path serves as the file name in messages and in include lookup through ParseRcText.
bool ParseRcFile(const std::string& path, const std::vector<std::string>& includeDirs, RcFile* out,
                 std::string* error) {
  std::string text;
  if (!ReadWholeFile(path, &text)) {
    *error = path + ": cannot read the file";
    return false;
  }
  return ParseRcText(text, path, includeDirs, out, error);
}
