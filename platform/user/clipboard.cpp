// The clipboard: OpenClipboard, EmptyClipboard, SetClipboardData,
// GetClipboardData, IsClipboardFormatAvailable and CloseClipboard, for text.
//
// The desktop's clipboard (the host's) holds the text as UTF-8; a host
// without one leaves it to the headless host's store. CF_TEXT is code page
// 1251, what the page lacks read as "?", as WideCharToMultiByte makes it;
// CF_UNICODETEXT is UTF-16. Either format is made from the other, as on
// Windows. Handles given to SetClipboardData are the clipboard's from then on
// and freed when it changes; handles from GetClipboardData stay the
// clipboard's, valid until it changes or the format is read again.
//
// The desktop's selection (X11's PRIMARY, which Win32 has no call for) is
// here too, for the edit control: SetPrimarySelection and
// GetPrimarySelection in window_core.h.
// Depends on window_private.h, api/shell.h and cp1251.h.
#include <cstring>
#include <string>

#include "api/shell.h"
#include "gdi/cp1251.h"
#include "window_private.h"

namespace {

struct ClipboardRecord {
  bool open = false;
  HWND openedBy = nullptr;  // the window OpenClipboard named; NULL for none
  HGLOBAL given = nullptr;  // the handle SetClipboardData took last
  HGLOBAL read[2] = {};     // the last handles GetClipboardData gave, per format
};

ClipboardRecord clipboard;

int ReadSlot(UINT format) {
  return format == CF_TEXT ? 0 : 1;
}

bool IsTextFormat(UINT format) {
  return format == CF_TEXT || format == CF_UNICODETEXT;
}

const Host* ClipboardHost() {
  const Host* host = TheHost();
  if (host->setClipboardText == nullptr || host->getClipboardText == nullptr) {
    return HeadlessHost();
  }
  return host;
}

bool DesktopText(std::string* utf8) {
  return ClipboardHost()->getClipboardText(utf8) && !utf8->empty();
}

void FreeHandles() {
  GlobalFree(clipboard.given);
  clipboard.given = nullptr;
  for (HGLOBAL& h : clipboard.read) {
    GlobalFree(h);
    h = nullptr;
  }
}

// The text in a global block, up to its terminating zero (or its end).
bool BlockText(HANDLE handle, UINT format, std::string* utf8) {
  SIZE_T size = GlobalSize(handle);
  void* bytes = GlobalLock(handle);
  if (bytes == nullptr) {
    return false;
  }
  if (format == CF_TEXT) {
    const char* text = static_cast<const char*>(bytes);
    *utf8 = Cp1251ToUtf8(std::string_view(text, strnlen(text, size)));
  } else {
    std::u16string text(size / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), bytes, text.size() * sizeof(char16_t));
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    *utf8 = Utf16ToUtf8(text);
  }
  GlobalUnlock(handle);
  return true;
}

HGLOBAL NewBlock(const void* data, size_t size) {
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, size);
  void* bytes = GlobalLock(handle);
  if (bytes == nullptr) {
    GlobalFree(handle);
    return nullptr;
  }
  std::memcpy(bytes, data, size);
  GlobalUnlock(handle);
  return handle;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared with the rest of the core.

void ResetClipboard() {
  FreeHandles();
  clipboard = ClipboardRecord{};
}

void SetPrimarySelection(std::string_view cp1251) {
  const Host* host = TheHost();
  if (host->setPrimaryText != nullptr) {
    host->setPrimaryText(Cp1251ToUtf8(cp1251));
  }
}

bool GetPrimarySelection(std::string* cp1251) {
  const Host* host = TheHost();
  std::string utf8;
  if (host->getPrimaryText == nullptr || !host->getPrimaryText(&utf8)) {
    return false;
  }
  *cp1251 = Utf8ToCp1251(utf8, '?');
  return true;
}

// ---------------------------------------------------------------------------
// USER32: the clipboard.

// Opening it again with the same window succeeds, with another fails.
BOOL OpenClipboard(HWND hWndNewOwner) {
  if (clipboard.open) {
    return hWndNewOwner == clipboard.openedBy ? TRUE : FALSE;
  }
  if (hWndNewOwner != nullptr && WindowFromHandle(hWndNewOwner) == nullptr) {
    return FALSE;
  }
  clipboard.open = true;
  clipboard.openedBy = hWndNewOwner;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!clipboard.open) {
    return FALSE;
  }
  clipboard.open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!clipboard.open) {
    return FALSE;
  }
  FreeHandles();
  ClipboardHost()->setClipboardText(std::string());
  return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  std::string utf8;
  if (!clipboard.open || !IsTextFormat(uFormat) || hMem == nullptr ||
      !BlockText(hMem, uFormat, &utf8) || !ClipboardHost()->setClipboardText(utf8)) {
    return nullptr;
  }
  FreeHandles();
  clipboard.given = hMem;
  return hMem;
}

HANDLE GetClipboardData(UINT uFormat) {
  std::string utf8;
  if (!clipboard.open || !IsTextFormat(uFormat) || !DesktopText(&utf8)) {
    return nullptr;
  }
  HGLOBAL& slot = clipboard.read[ReadSlot(uFormat)];
  GlobalFree(slot);
  if (uFormat == CF_TEXT) {
    std::string text = Utf8ToCp1251(utf8, '?');
    slot = NewBlock(text.c_str(), text.size() + 1);
  } else {
    std::u16string text = Utf8ToUtf16(utf8);
    slot = NewBlock(text.c_str(), (text.size() + 1) * sizeof(char16_t));
  }
  return slot;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  std::string utf8;
  return IsTextFormat(format) && DesktopText(&utf8) ? TRUE : FALSE;
}
