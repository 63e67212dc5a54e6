// Kadenzo.exe and the layer build must show the same dialog: this reads the
// .res file that windres compiles from kadenzo.rc (as the Windows build does)
// and compares its dialog 129 field by field with the template rc2cpp made.
// It also checks that the .res holds exactly the dialog and the version
// resource, with the version numbers and strings the program carries.
//
// Binary layouts (resource file headers, DLGTEMPLATEEX, DLGITEMTEMPLATEEX,
// VS_VERSIONINFO) are read as the public documentation describes them.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "gdi/cp1251.h"
#include "resource.h"
#include "user/dialog_template.h"
#include "winapi.h"

namespace {

constexpr uint16_t RT_DIALOG_ID = 5;
constexpr uint16_t RT_VERSION_ID = 16;

struct Resource {
  uint16_t type;
  uint16_t name;
  uint16_t language;
  std::vector<uint8_t> data;
};

// Little-endian reader over a byte range; reading past the end marks it bad
// and yields zeros, so a truncated file fails the comparisons, not the test run.
struct Bytes {
  const std::vector<uint8_t>* data;
  size_t at;
  size_t end;
  bool bad;
};

uint16_t Word(Bytes& b) {
  if (b.at + 2 > b.end) {
    b.bad = true;
    return 0;
  }
  uint16_t v = static_cast<uint16_t>((*b.data)[b.at] | ((*b.data)[b.at + 1] << 8));
  b.at += 2;
  return v;
}

uint32_t Dword(Bytes& b) {
  uint32_t low = Word(b);
  return low | (static_cast<uint32_t>(Word(b)) << 16);
}

void Align4(Bytes& b, size_t base) {
  b.at = base + ((b.at - base + 3) & ~size_t(3));
}

std::u32string WideString(Bytes& b) {
  std::u32string s;
  for (uint16_t c = Word(b); c != 0 && !b.bad; c = Word(b)) {
    s += static_cast<char32_t>(c);
  }
  return s;
}

// A name or ordinal: 0xFFFF then a number, or a string.
uint16_t Ordinal(Bytes& b, std::u32string* text) {
  size_t start = b.at;
  if (Word(b) == 0xFFFF) {
    return Word(b);
  }
  b.at = start;
  *text = WideString(b);
  return 0;
}

std::u32string Unicode(const char* cp1251) {
  std::u32string s;
  for (const char* p = cp1251; *p != 0; ++p) {
    s += Cp1251ToUnicode(static_cast<unsigned char>(*p));
  }
  return s;
}

std::vector<Resource> ReadResFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Resource> resources;
  Bytes b = {&file, 0, file.size(), false};
  while (b.at + 8 <= file.size()) {
    size_t start = b.at;
    uint32_t dataSize = Dword(b);
    uint32_t headerSize = Dword(b);
    std::u32string typeName;
    std::u32string resourceName;
    Resource r;
    r.type = Ordinal(b, &typeName);
    r.name = Ordinal(b, &resourceName);
    Align4(b, 0);
    Dword(b);  // data version
    Word(b);   // memory flags
    r.language = Word(b);
    if (b.bad || start + headerSize + dataSize > file.size()) {
      ADD_FAILURE() << "truncated resource file";
      break;
    }
    r.data.assign(file.begin() + static_cast<long>(start + headerSize),
                  file.begin() + static_cast<long>(start + headerSize + dataSize));
    if (!(r.type == 0 && r.name == 0 && dataSize == 0)) {  // the empty first entry
      resources.push_back(r);
    }
    b.at = start + headerSize + dataSize;
    Align4(b, 0);
  }
  return resources;
}

TEST(WindresTemplate, SameDialogAsTheLayerGets) {
  std::vector<Resource> resources = ReadResFile(KADENZO_RES_PATH);
  const Resource* dialogRes = nullptr;
  for (const Resource& r : resources) {
    if (r.type == RT_DIALOG_ID && r.name == IDD_MAIN) {
      dialogRes = &r;
    }
  }
  ASSERT_NE(dialogRes, nullptr);
  const DialogTemplate* want = FindDialogTemplate(IDD_MAIN);
  ASSERT_NE(want, nullptr);
  EXPECT_EQ(dialogRes->language, want->language);

  Bytes b = {&dialogRes->data, 0, dialogRes->data.size(), false};
  EXPECT_EQ(Word(b), 1);       // dlgVer
  EXPECT_EQ(Word(b), 0xFFFF);  // signature: an extended template
  Dword(b);                    // help id
  EXPECT_EQ(Dword(b), want->exStyle);
  EXPECT_EQ(Dword(b), want->style);
  uint16_t count = Word(b);
  EXPECT_EQ(static_cast<int16_t>(Word(b)), want->x);
  EXPECT_EQ(static_cast<int16_t>(Word(b)), want->y);
  EXPECT_EQ(static_cast<int16_t>(Word(b)), want->cx);
  EXPECT_EQ(static_cast<int16_t>(Word(b)), want->cy);
  std::u32string menu;
  std::u32string windowClass;
  EXPECT_EQ(Ordinal(b, &menu), 0);
  EXPECT_TRUE(menu.empty());
  EXPECT_EQ(Ordinal(b, &windowClass), 0);
  EXPECT_TRUE(windowClass.empty());
  EXPECT_EQ(WideString(b), Unicode(want->caption));
  ASSERT_NE(want->style & DS_SETFONT, 0u);
  EXPECT_EQ(Word(b), want->fontPointSize);
  EXPECT_EQ(Word(b), want->fontWeight);
  uint16_t italicAndCharset = Word(b);
  EXPECT_EQ(italicAndCharset & 0xFF, want->fontItalic ? 1 : 0);
  EXPECT_EQ(italicAndCharset >> 8, want->fontCharset);
  EXPECT_EQ(WideString(b), Unicode(want->fontName));

  ASSERT_EQ(count, want->itemCount);
  const char* atoms[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE("control #" + std::to_string(i + 1));
    const DialogItemTemplate& item = want->items[i];
    Align4(b, 0);
    Dword(b);  // help id
    EXPECT_EQ(Dword(b), item.exStyle);
    EXPECT_EQ(Dword(b), item.style);
    EXPECT_EQ(static_cast<int16_t>(Word(b)), item.x);
    EXPECT_EQ(static_cast<int16_t>(Word(b)), item.y);
    EXPECT_EQ(static_cast<int16_t>(Word(b)), item.cx);
    EXPECT_EQ(static_cast<int16_t>(Word(b)), item.cy);
    EXPECT_EQ(static_cast<int32_t>(Dword(b)), item.id);
    std::u32string className;
    uint16_t atom = Ordinal(b, &className);
    if (atom >= 0x80 && atom <= 0x85) {
      EXPECT_STREQ(atoms[atom - 0x80], item.className);
    } else {
      EXPECT_EQ(className, Unicode(item.className));
    }
    std::u32string text;
    EXPECT_EQ(Ordinal(b, &text), 0);
    EXPECT_EQ(text, Unicode(item.text));
    uint16_t extra = Word(b);
    b.at += extra;
  }
  EXPECT_FALSE(b.bad);
}

// Walks a VS_VERSIONINFO tree, collecting values by "block/key" path: texts
// as their characters, binary values as their 16-bit words.
void ReadVersionNode(Bytes& b, const std::u32string& path,
                     std::map<std::u32string, std::u32string>* strings, uint32_t* fixed) {
  size_t start = b.at;
  uint16_t length = Word(b);
  uint16_t valueLength = Word(b);
  uint16_t type = Word(b);
  std::u32string key = WideString(b);
  Align4(b, 0);
  size_t end = start + length;
  if (b.bad || length < 6 || end > b.end) {
    b.bad = true;
    return;
  }
  std::u32string here = path.empty() ? key : path + U"/" + key;
  if (key == U"VS_VERSION_INFO" && valueLength > 0) {
    for (int i = 0; i < 13; ++i) {
      fixed[i] = Dword(b);
    }
  } else if (type == 1 && valueLength > 0) {
    size_t valueEnd = b.at + valueLength * 2u;
    std::u32string value;
    while (b.at < valueEnd && !b.bad) {
      uint16_t c = Word(b);
      if (c != 0) {
        value += static_cast<char32_t>(c);
      }
    }
    (*strings)[here] = value;
  } else {
    std::u32string words;
    for (int i = 0; i < valueLength / 2 && !b.bad; ++i) {
      words += static_cast<char32_t>(Word(b));
    }
    (*strings)[here] = words;
  }
  Align4(b, 0);
  while (b.at + 6 <= end && !b.bad) {
    Bytes child = {b.data, b.at, end, false};
    ReadVersionNode(child, here, strings, fixed);
    if (child.bad || child.at <= b.at) {
      b.bad = true;
      return;
    }
    b.at = child.at;
    Align4(b, 0);
  }
  b.at = end;
}

TEST(WindresTemplate, OnlyTheDialogAndTheVersion) {
  std::vector<Resource> resources = ReadResFile(KADENZO_RES_PATH);
  ASSERT_EQ(resources.size(), 2u);
  EXPECT_EQ(resources[0].type, RT_DIALOG_ID);
  EXPECT_EQ(resources[1].type, RT_VERSION_ID);
  const Resource& version = resources[1];
  EXPECT_EQ(version.language, 1049);

  std::map<std::u32string, std::u32string> strings;
  uint32_t fixed[13] = {};
  Bytes b = {&version.data, 0, version.data.size(), false};
  ReadVersionNode(b, U"", &strings, fixed);
  EXPECT_FALSE(b.bad);
  EXPECT_EQ(fixed[0], 0xFEEF04BDu);  // signature
  EXPECT_EQ(fixed[2], 0x00010001u);  // file version 1.1
  EXPECT_EQ(fixed[3], 2410u);        // .0.2410
  EXPECT_EQ(fixed[4], 0x00010001u);  // product version
  EXPECT_EQ(fixed[5], 2410u);
  EXPECT_EQ(fixed[8], 0x4u);  // VOS__WINDOWS32
  EXPECT_EQ(fixed[9], 0x1u);  // VFT_APP

  const std::u32string block = U"VS_VERSION_INFO/StringFileInfo/041904b0/";
  const std::pair<std::u32string, std::u32string> expected[] = {
      {U"Comments", U"Программа для расчета биоритмов"},
      {U"FileDescription", U"Kadenzo"},
      {U"FileVersion", U"1, 1, 0, 2410"},
      {U"InternalName", U"Kadenzo"},
      {U"OriginalFilename", U"Kadenzo.exe"},
      {U"ProductName", U"Kadenzo"},
      {U"ProductVersion", U"1, 1, 0, 2410"},
  };
  for (const auto& [key, value] : expected) {
    auto found = strings.find(block + key);
    ASSERT_NE(found, strings.end()) << "missing string";
    EXPECT_EQ(found->second, value);
  }
  // The translation entry: language 0x419, code page 1200 (UTF-16).
  std::u32string translation = {0x419, 1200};
  EXPECT_EQ(strings[U"VS_VERSION_INFO/VarFileInfo/Translation"], translation);
}

}  // namespace
