// The clipboard calls over the headless host's clipboard, and the global
// memory they take. Expected results follow Windows (checked under Wine).
#include <cstring>
#include <string>

#include "core_test_support.h"

namespace {

class ClipboardTest : public CoreTest {};

std::string Utf8(const char8_t* text) {
  return std::string(reinterpret_cast<const char*>(text));
}

HGLOBAL Block(const void* data, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(h), data, size);
  GlobalUnlock(h);
  return h;
}

std::string ReadText() {
  const char* p = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
  std::string text = p != nullptr ? p : "<none>";
  GlobalUnlock(GetClipboardData(CF_TEXT));
  return text;
}

std::u16string ReadUnicode() {
  HANDLE h = GetClipboardData(CF_UNICODETEXT);
  const char16_t* p = static_cast<const char16_t*>(GlobalLock(h));
  std::u16string text = p != nullptr ? p : u"<none>";
  GlobalUnlock(h);
  return text;
}

// Text put in one format reaches the desktop as UTF-8 and reads back in both;
// what code page 1251 lacks reads as "?", once per UTF-16 unit.
TEST_F(ClipboardTest, TextInEitherFormatReadsInBoth) {
  HWND w = CreateRecorder(nullptr, WS_POPUP, 0, 0, 10, 10);
  struct Case {
    UINT format;
    std::u16string unicode;  // what is set, as UTF-16
    std::string desktop;     // UTF-8
    std::string ansi;        // CP1251, as CF_TEXT reads
  } cases[] = {
      {CF_TEXT, u"Дата 1.2", Utf8(u8"Дата 1.2"), "Дата 1.2"},
      {CF_UNICODETEXT, u"a\u20AC\U0001F600b", Utf8(u8"a\u20AC\U0001F600b"), "a\x88??b"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(OpenClipboard(w));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL data = c.format == CF_TEXT
                       ? Block(c.ansi.c_str(), c.ansi.size() + 1)
                       : Block(c.unicode.c_str(), (c.unicode.size() + 1) * sizeof(char16_t));
    EXPECT_EQ(SetClipboardData(c.format, data), data);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(HeadlessClipboard(), c.desktop);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_EQ(ReadText(), c.ansi);
    EXPECT_EQ(ReadUnicode(), c.unicode);
    EXPECT_TRUE(CloseClipboard());
  }
  // Emptied, it offers nothing.
  OpenClipboard(w);
  EmptyClipboard();
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  CloseClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(HeadlessClipboard(), "");
}

TEST_F(ClipboardTest, CallsNeedItOpenAndOpenOnceAtATime) {
  HWND w = CreateRecorder(nullptr, WS_POPUP, 0, 0, 10, 10);
  HeadlessSetClipboard("x");
  HGLOBAL data = Block("a", 2);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, data), nullptr);
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(HeadlessClipboard(), "x");

  EXPECT_TRUE(OpenClipboard(w));
  EXPECT_TRUE(OpenClipboard(w));            // again by the same window
  EXPECT_FALSE(OpenClipboard(nullptr));     // not by another
  EXPECT_EQ(GetClipboardData(2), nullptr);  // CF_BITMAP: text only
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_FALSE(OpenClipboard(reinterpret_cast<HWND>(0x1234)));

  // Opened with no window, data can still be set.
  EXPECT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, data), data);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(HeadlessClipboard(), "a");
}

TEST_F(ClipboardTest, GlobalMemoryLocksAndRefusesStaleHandles) {
  HGLOBAL moveable = GlobalAlloc(GHND, 8);
  ASSERT_NE(moveable, nullptr);
  EXPECT_EQ(GlobalSize(moveable), 8u);
  unsigned char* first = static_cast<unsigned char*>(GlobalLock(moveable));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GlobalLock(moveable), first);
  EXPECT_EQ(first[7], 0);               // GMEM_ZEROINIT
  EXPECT_TRUE(GlobalUnlock(moveable));  // still locked once
  EXPECT_FALSE(GlobalUnlock(moveable));
  EXPECT_FALSE(GlobalUnlock(moveable));
  EXPECT_EQ(GlobalFree(moveable), nullptr);
  EXPECT_EQ(GlobalLock(moveable), nullptr);
  EXPECT_EQ(GlobalSize(moveable), 0u);
  EXPECT_EQ(GlobalFree(moveable), moveable);

  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 4);
  EXPECT_EQ(GlobalLock(fixed), static_cast<void*>(fixed));
  EXPECT_TRUE(GlobalUnlock(fixed));
  EXPECT_EQ(GlobalFree(fixed), nullptr);

  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(GlobalLock(empty), nullptr);
  GlobalFree(empty);
}

}  // namespace
