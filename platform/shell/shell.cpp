// SHELL32 and KERNEL32 calls the program makes: ShellExecuteA, GetLocalTime
// and GetTickCount, all answered by the host.
//
// ShellExecuteA knows only the "open" verb (or none): the address goes to the
// host's opener (xdg-open on Linux, open on macOS), which is started directly,
// without a shell, and never waited for. Parameters, directory and show
// command are not used. Depends on the host contract, the window core's
// TheHost() and cp1251.h.
#include <cstring>

#include "api/shell.h"
#include "gdi/cp1251.h"
#include "host/host.h"
#include "user/window_core.h"

namespace {

// ShellExecuteA's results: above 32 is success, as on Windows.
constexpr uintptr_t SHELL_EXECUTE_OK = 42;
constexpr uintptr_t SE_ERR_FNF = 2;
constexpr uintptr_t SE_ERR_NOASSOC = 31;

HINSTANCE ShellResult(uintptr_t code) {
  return reinterpret_cast<HINSTANCE>(code);
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR, LPCSTR, INT) {
  if (lpFile == nullptr || lpFile[0] == '\0') {
    return ShellResult(SE_ERR_FNF);
  }
  if (lpOperation != nullptr && std::strcmp(lpOperation, "open") != 0) {
    return ShellResult(SE_ERR_NOASSOC);
  }
  std::string address = Cp1251ToUtf8(lpFile);
  return ShellResult(TheHost()->openAddress(address.c_str()) ? SHELL_EXECUTE_OK : SE_ERR_NOASSOC);
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  if (lpSystemTime != nullptr) {
    TheHost()->localTime(lpSystemTime);
  }
}

DWORD GetTickCount() {
  return static_cast<DWORD>(TheHost()->nowMs());
}
