// Tests of rc2cpp: the main dialog as the layer receives it from kadenzo.rc,
// the style rules of the resource language (as windres applies them), and
// clear refusals of malformed scripts, in the library and from the tool.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

#include "rc_parser.h"
#include "resource.h"
#include "user/dialog_template.h"
#include "winapi.h"

namespace {

// One control of the main dialog as the generated DialogItemTemplate must hold it; texts are
// compared byte for byte with EXPECT_STREQ, so these literals and the generated source must
// compile to the same code page bytes.
struct ExpectedItem {
  const char* className;
  int id;
  const char* text;  // CP1251, as the test's own literals are compiled
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  DWORD exStyle;
};

// Every control in the table carries these two bits, and the style sets below add only what each
// statement adds; DATE_EDIT, for example, is WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_NUMBER |
// WS_BORDER | WS_TABSTOP.
constexpr DWORD CHILD = WS_CHILD | WS_VISIBLE;
// The date fields differ from the period fields only by ES_NUMBER.
constexpr DWORD DATE_EDIT = CHILD | ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP;
constexpr DWORD PERIOD_EDIT = CHILD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Labels keep WS_GROUP next to SS_CENTERIMAGE; in the windres cases below, an LTEXT with an
// explicit style loses the WS_GROUP bit it has by default.
constexpr DWORD LABEL = CHILD | SS_LEFT | SS_CENTERIMAGE | WS_GROUP;
// Group boxes carry no WS_TABSTOP, matching the plain GROUPBOX value 0x50000007 in the style cases
// below.
constexpr DWORD GROUP = CHILD | BS_GROUPBOX;

// The main dialog's controls in template (and tab) order.
const ExpectedItem MAIN_DIALOG_ITEMS[] = {
    {"EDIT", IDC_BIRTH_DAY, "", 80, 20, 40, 14, DATE_EDIT, 0},
    {"EDIT", IDC_BIRTH_MONTH, "", 80, 35, 40, 14, DATE_EDIT, 0},
    {"EDIT", IDC_BIRTH_YEAR, "", 80, 50, 40, 14, DATE_EDIT, 0},
    {"EDIT", IDC_CALC_DAY, "", 80, 85, 40, 14, DATE_EDIT, 0},
    {"EDIT", IDC_CALC_MONTH, "", 80, 100, 40, 14, DATE_EDIT, 0},
    {"EDIT", IDC_CALC_YEAR, "", 80, 115, 40, 14, DATE_EDIT, 0},
    {"EDIT", IDC_PERIOD_PHYSICAL, "", 78, 150, 40, 14, PERIOD_EDIT, 0},
    {"EDIT", IDC_PERIOD_INTELLECTUAL, "", 78, 165, 40, 14, PERIOD_EDIT, 0},
    {"EDIT", IDC_PERIOD_EMOTIONAL, "", 78, 180, 40, 14, PERIOD_EDIT, 0},
    {"STATIC", IDC_CHART, "", 136, 15, 295, 186, CHILD | SS_BLACKFRAME | SS_NOTIFY,
     WS_EX_STATICEDGE},
    {"BUTTON", -1, "Дата рождения", 5, 10, 124, 60, GROUP, 0},
    {"BUTTON", -1, "Дата расчета", 5, 75, 124, 60, GROUP, 0},
    {"BUTTON", -1, "Периоды", 5, 141, 124, 60, GROUP, 0},
    {"STATIC", -1, "День", 13, 20, 19, 14, LABEL, 0},
    {"STATIC", -1, "Месяц", 13, 35, 23, 14, LABEL, 0},
    {"STATIC", -1, "Год", 13, 50, 13, 14, LABEL, 0},
    {"STATIC", -1, "Физический", 13, 150, 44, 14, LABEL, 0},
    {"STATIC", -1, "Интелектуальный", 13, 165, 61, 14, LABEL, 0},
    {"STATIC", -1, "Эмоциональный", 13, 180, 56, 14, LABEL, 0},
    {"STATIC", -1, "День", 13, 85, 19, 14, LABEL, 0},
    {"STATIC", -1, "Месяц", 13, 100, 23, 14, LABEL, 0},
    {"STATIC", -1, "Год", 13, 114, 13, 14, LABEL, 0},
};

// The header must match kadenzo.rc's main dialog exactly; language 1049 is 0x419, the value
// LANGUAGE LANG_RUSSIAN, SUBLANG_DEFAULT yields in the dialog-style test below.
TEST(MainDialogTemplate, HeaderAsTheProgramNeedsIt) {
  const DialogTemplate* dialog = FindDialogTemplate(IDD_MAIN);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->resourceId, 129);
  EXPECT_EQ(dialog->language, 1049);
  EXPECT_EQ(dialog->style,
            DWORD(DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME));
  // The exact style comparison above already excludes WS_CLIPCHILDREN; this separate check makes a
  // failure name that bit.
  EXPECT_EQ(dialog->style & WS_CLIPCHILDREN, 0u);
  EXPECT_EQ(dialog->exStyle, 0u);
  EXPECT_EQ(dialog->x, 0);
  EXPECT_EQ(dialog->y, 0);
  EXPECT_EQ(dialog->cx, 438);
  EXPECT_EQ(dialog->cy, 206);
  EXPECT_STREQ(dialog->caption, "Программа расчета биоритмов");
  EXPECT_STREQ(dialog->fontName, "MS Sans Serif");
  EXPECT_EQ(dialog->fontPointSize, 8);
  EXPECT_EQ(dialog->fontWeight, 400);
  EXPECT_FALSE(dialog->fontItalic);
  EXPECT_EQ(dialog->fontCharset, 1);
  // 130 directly follows 129, and no dialog has that id, so the lookup must return null for an
  // unknown id rather than a neighbouring template.
  EXPECT_EQ(FindDialogTemplate(130), nullptr);
}

// The item count is asserted before the loop so that indexing dialog->items stays within the
// generated array.
TEST(MainDialogTemplate, EveryControlInTemplateOrder) {
  const DialogTemplate* dialog = FindDialogTemplate(IDD_MAIN);
  ASSERT_NE(dialog, nullptr);
  // COUNT comes from the array itself, so adding a row to MAIN_DIALOG_ITEMS also raises the
  // expected item count.
  constexpr int COUNT = sizeof MAIN_DIALOG_ITEMS / sizeof MAIN_DIALOG_ITEMS[0];
  ASSERT_EQ(dialog->itemCount, COUNT);
  for (int i = 0; i < COUNT; ++i) {
    const ExpectedItem& want = MAIN_DIALOG_ITEMS[i];
    const DialogItemTemplate& got = dialog->items[i];
    // Numbered from 1, so "control #11" points at the first group box row of the table.
    SCOPED_TRACE("control #" + std::to_string(i + 1));
    EXPECT_STREQ(got.className, want.className);
    EXPECT_EQ(got.id, want.id);
    EXPECT_STREQ(got.text, want.text);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.cx, want.cx);
    EXPECT_EQ(got.cy, want.cy);
    EXPECT_EQ(got.style, want.style);
    EXPECT_EQ(got.exStyle, want.exStyle);
  }
}

RcDialog ParseOneDialog(const std::string& body) {
  RcFile rc;
  std::string error;
  std::string text = "#pragma code_page(65001)\n1 DIALOGEX 0, 0, 10, 10\n" + body;
  EXPECT_TRUE(ParseRcText(text, "t.rc", {}, &rc, &error)) << error;
  return rc.dialogs.empty() ? RcDialog{} : rc.dialogs[0];
}

// One control statement and the style and extended style it must produce.
struct StyleCase {
  const char* control;
  uint32_t style;
  uint32_t exStyle;
};

// Values windres produces for the same statements.
TEST(Rc2CppStyles, ControlStylesFollowWindres) {
  // Worked example: plain EDITTEXT gives 0x50810000, which is child, visible, WS_BORDER (0x800000)
  // and WS_TABSTOP (0x10000); "ES_NUMBER | NOT WS_BORDER" drops the border and adds 0x2000, giving
  // 0x50012000. In the last case + binds tighter than &, so ~0 & (0x3 + 1) is 4, the L suffix is
  // skipped, and the trailing 7 changes neither value.
  const StyleCase cases[] = {
      {"LTEXT \"a\", 1, 0, 0, 1, 1", 0x50020000, 0},
      {"LTEXT \"a\", 1, 0, 0, 1, 1, SS_CENTERIMAGE", 0x50000200, 0},
      {"LTEXT \"a\", 1, 0, 0, 1, 1, SS_CENTERIMAGE, WS_EX_STATICEDGE", 0x50000200, 0x20000},
      {"CTEXT \"a\", 1, 0, 0, 1, 1, SS_NOTIFY", 0x50000101, 0},
      {"EDITTEXT 1, 0, 0, 1, 1", 0x50810000, 0},
      {"EDITTEXT 1, 0, 0, 1, 1, ES_NUMBER | NOT WS_BORDER", 0x50012000, 0},
      {"GROUPBOX \"g\", 1, 0, 0, 1, 1", 0x50000007, 0},
      {"GROUPBOX \"g\", 1, 0, 0, 1, 1, WS_TABSTOP", 0x50010007, 0},
      {"PUSHBUTTON \"a\", 1, 0, 0, 1, 1, WS_GROUP", 0x50030000, 0},
      {"DEFPUSHBUTTON \"a\", 1, 0, 0, 1, 1", 0x50010001, 0},
      {"CONTROL \"c\", 1, \"Static\", 0, 0, 0, 1, 1", 0x50000000, 0},
      {"CONTROL \"c\", 1, \"Edit\", NOT WS_VISIBLE, 0, 0, 1, 1", 0x40000000, 0},
      {"CONTROL \"c\", 1, \"Static\", WS_VISIBLE | NOT WS_VISIBLE, 0, 0, 1, 1", 0x40000000, 0},
      {"CONTROL \"c\", 1, \"Button\", (BS_GROUPBOX | 0x10), 0, 0, 1, 1", 0x50000017, 0},
      {"CONTROL \"c\", 1, \"Static\", ~0 & 0x3 + 1, 0, 0, 1, 1, 0x20000L, 7", 0x50000004, 0x20000},
  };
  // Each case parses its own one-control dialog, so one bad case cannot shift the others.
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.control);
    RcDialog dialog = ParseOneDialog(std::string("BEGIN\n") + c.control + "\nEND\n");
    ASSERT_EQ(dialog.controls.size(), 1u);
    EXPECT_EQ(dialog.controls[0].style, c.style);
    EXPECT_EQ(dialog.controls[0].exStyle, c.exStyle);
  }
}

// Without STYLE the dialog gets 0x80880000 (WS_POPUP | WS_BORDER | WS_SYSMENU); CAPTION adds
// WS_CAPTION 0xC00000 whether it comes before or after STYLE, and FONT adds DS_SETFONT 0x40. With
// no LANGUAGE statement the language is 0.
TEST(Rc2CppStyles, DialogStyleCaptionFontAndLanguage) {
  struct Case {
    const char* options;
    uint32_t style;
    int language;
  };
  const Case cases[] = {
      {"", 0x80880000, 0},
      {"STYLE WS_POPUP\nCAPTION \"x\"\n", 0x80C00000, 0},
      {"CAPTION \"x\"\nSTYLE WS_POPUP\nFONT 8, \"A\"\n", 0x80C00040, 0},
      {"STYLE WS_POPUP\nLANGUAGE LANG_RUSSIAN, SUBLANG_DEFAULT\n", 0x80000000, 1049},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    RcDialog dialog = ParseOneDialog(std::string(c.options) + "BEGIN\nEND\n");
    EXPECT_EQ(dialog.style, c.style);
    EXPECT_EQ(dialog.language, c.language);
  }
}

TEST(Rc2CppReader, DefinesCommentsAndFileLanguage) {
  RcFile rc;
  std::string error;
  const char* text =
      "#define OUTER INNER + 1 // comment\n"
      "#define INNER 41\n"
      "LANGUAGE 0x19, 1 /* a comment\n spanning lines */\n"
      "2 DIALOGEX 0, 0, 10, 10\nBEGIN\n"
      "  LTEXT \"http://a//b\", OUTER, 0, 0, 1, 1\n"
      "END\n"
      "3 VERSIONINFO\n FILEVERSION 1, 1, 0, 2410\nBEGIN\n BLOCK \"x\"\n BEGIN\n END\nEND\n";
  ASSERT_TRUE(ParseRcText(text, "t.rc", {}, &rc, &error)) << error;
  ASSERT_EQ(rc.dialogs.size(), 1u);
  EXPECT_EQ(rc.dialogs[0].language, 1049);
  ASSERT_EQ(rc.dialogs[0].controls.size(), 1u);
  EXPECT_EQ(rc.dialogs[0].controls[0].id, 42);
  EXPECT_EQ(rc.dialogs[0].controls[0].text, "http://a//b");
  EXPECT_EQ(rc.dialogs[0].controls[0].source, "t.rc:7");
}

// One script the reader must refuse; the error is matched as a prefix, so messages may carry more
// words after it.
struct BadScript {
  const char* text;
  const char* error;  // the whole error starts with this
};

TEST(Rc2CppReader, MalformedScriptsAreRefusedWithTheirLine) {
  const BadScript cases[] = {
      {"1 DIALOGEX 0, 0, 1, 1\nSTYLE WS_FOO\nBEGIN\nEND\n", "t.rc:2: unknown name 'WS_FOO'"},
      {"1 DIALOGEX 0, 0, 1, 1\nBEGIN\nLTEXT \"a\", 1, 0, 0, 1, 1\n",
       "t.rc:1: dialog without its END"},
      {"1 DIALOGEX 0, 0, 1, 1\nCAPTION \"abc\nBEGIN\nEND\n",
       "t.rc:2: text without its closing quote"},
      {"#pragma code_page(65001)\n1 DIALOGEX 0, 0, 1, 1\nCAPTION "
       "\"\xE6\x97\xA5\xE6\x9C\xAC\"\nBEGIN\nEND\n",
       "t.rc:3: caption \"\xE6\x97\xA5\xE6\x9C\xAC\" is not UTF-8 that code page 1251 can hold"},
      {"#pragma code_page(65001)\n1 DIALOGEX 0, 0, 1, 1\nCAPTION \"\xff\"\nBEGIN\nEND\n",
       "t.rc:3: caption"},
      {"1 DIALOGEX 0, 0, 1, 1\nCAPTION \"\xD0\x94\xD0\xB0\"\nBEGIN\nEND\n",
       "t.rc:2: a text outside ASCII needs #pragma code_page(65001)"},
      {"#pragma code_page(1251)\n", "t.rc:1: only #pragma code_page(65001)"},
      {"1 DIALOGEX 0, 0, 1, 1\nBEGIN\nLTEXT \"a\" 1, 0, 0, 1, 1\nEND\n",
       "t.rc:3: expected ',' before the id, found '1'"},
      {"1 DIALOGEX 0, 0, 1, 1\nBEGIN\nCOMBOBOX 1, 0, 0, 1, 1\nEND\n",
       "t.rc:3: expected a control statement or END, found 'COMBOBOX'"},
      {"1 DIALOGEX 0, 0, 1, 1\nBEGIN\nLTEXT \"a\", 1, 0, 0, 1, 1, 0, 0, 0, 9\nEND\n",
       "t.rc:3: expected a control statement or END, found ','"},
      {"1 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n", "t.rc:1: DIALOG is not supported"},
      {"1 ICON \"a.ico\"\n", "t.rc:1: unsupported resource type 'ICON'"},
      {"STRINGTABLE\nBEGIN\nEND\n",
       "t.rc:1: expected a resource id or LANGUAGE, found 'STRINGTABLE'"},
      {"#include \"missing.h\"\n", "t.rc:1: cannot open included file \"missing.h\""},
      {"#define ID(x) x\n", "t.rc:1: function-like #define ID"},
      {"#define LOOP LOOP\n1 DIALOGEX 0, 0, LOOP, 1\nBEGIN\nEND\n",
       "t.rc:2: #define LOOP refers to itself"},
      {"#ifdef X\n#endif\n", "t.rc:1: unsupported directive #ifdef"},
      {"1 DIALOGEX 0, 0, 40000, 1\nBEGIN\nEND\n", "t.rc:1: width 40000 is outside -32768..32767"},
      {"1 DIALOGEX 0, 0, 0x100000000, 1\nBEGIN\nEND\n",
       "t.rc:1: number 0x100000000... does not fit"},
      {"0 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n", "t.rc:1: resource id 0 is outside 1..65535"},
      {"1 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n1 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n",
       "t.rc:4: dialog 1 defined twice"},
      {"1 DIALOGEX 0, 0, 1, 1\nMENU 5\nBEGIN\nEND\n",
       "t.rc:2: unsupported dialog statement 'MENU'"},
      {"1 DIALOGEX 0, 0, 1, 1\nFONT 8, \"A\", 400, 2\nBEGIN\nEND\n",
       "t.rc:2: font italic flag 2 is outside 0..1"},
      {"1 VERSIONINFO\nBEGIN\nBLOCK \"a\"\nBEGIN\nEND\n", "t.rc:1: VERSIONINFO without its END"},
      {"1 DIALOGEX 0, 0, 1, 1\nBEGIN\nLTEXT \"a\\q\", 1, 0, 0, 1, 1\nEND\n",
       "t.rc:3: unsupported escape \\q"},
      {"1 DIALOGEX 0, 0, 1, 1 $\n", "t.rc:1: unexpected character '$'"},
      {"1 DIALOGEX 0, 0, (1, 1\nBEGIN\nEND\n", "t.rc:1: expected ')', found ','"},
  };
  for (const BadScript& c : cases) {
    SCOPED_TRACE(c.text);
    RcFile rc;
    std::string error;
    EXPECT_FALSE(ParseRcText(c.text, "t.rc", {}, &rc, &error));
    // rfind at position 0 finds the expected text only at the start, so "unsupported escape \q in
    // a text" matches the shorter expected prefix.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    // A refused script must leave no dialog behind in the output.
    EXPECT_TRUE(rc.dialogs.empty());
  }
}

// The build runs the tool itself: a bad script must fail the build step and
// leave no output behind, a good one must write the source.
TEST(Rc2CppTool, ExitCodeAndOutput) {
  // File names are appended directly to TempDir, which ends with a path separator.
  std::string dir = ::testing::TempDir();
  std::string bad = dir + "rc2cpp_bad.rc";
  std::string good = dir + "rc2cpp_good.rc";
  std::string out = dir + "rc2cpp_out.cpp";
  // This script has no END, so the tool must exit with 1.
  std::ofstream(bad) << "1 DIALOGEX 0, 0, 1, 1\nBEGIN\n";
  std::ofstream(good) << "1 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n";
  // Removing any earlier output first keeps the existence check below from seeing the file of a
  // previous run.
  std::remove(out.c_str());

  // Standard error is discarded because the one-line error message is expected here.
  std::string run = std::string(RC2CPP_PATH) + " " + bad + " " + out + " 2>/dev/null";
  int status = std::system(run.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // The output must not exist after a failed conversion, since the tool writes only on success.
  EXPECT_FALSE(std::ifstream(out).good());

  // With no arguments the tool must report a usage error, exit code 2.
  status = std::system((std::string(RC2CPP_PATH) + " 2>/dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);

  status = std::system((std::string(RC2CPP_PATH) + " " + good + " " + out).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream written(out);
  std::string contents((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  // Only checks that the written source mentions the lookup function; the other tests check what
  // it contains.
  EXPECT_NE(contents.find("FindDialogTemplate"), std::string::npos);
  std::remove(bad.c_str());
  std::remove(good.c_str());
  std::remove(out.c_str());
}

}  // namespace
