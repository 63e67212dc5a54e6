// The layer's main(): what the Windows run-time start-up does for a GUI
// program. It picks the host, starts it, calls WinMain and returns its result
// as the exit code.
//
// The host comes from the environment variable KADENZO_HOST ("sdl" or
// "headless"); without it the SDL host is used when this build has one
// (KADENZO_HAVE_SDL, defined by the SDL host's library), else the headless
// host, on which the program runs unseen until it is stopped. The command line
// after the program name goes to WinMain as one ANSI (CP1251) string. Without
// any font for its text the program says so in the host's own message window
// and exits with code 1.
// Depends on the host contract, the window core and WinMain from the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "api/shell.h"
#include "gdi/cp1251.h"
#include "gdi/font.h"
#include "host/host.h"
#include "user/window_core.h"

namespace {

constexpr size_t HOST_ERROR_SIZE = 256;

const Host* DefaultHost() {
#ifdef KADENZO_HAVE_SDL
  return SdlHost();
#else
  return HeadlessHost();
#endif
}

// The host named by KADENZO_HOST, or nullptr with a complaint printed.
const Host* ChooseHost() {
  const char* name = std::getenv("KADENZO_HOST");
  if (name == nullptr || name[0] == '\0') {
    return DefaultHost();
  }
  if (std::strcmp(name, "headless") == 0) {
    return HeadlessHost();
  }
  if (std::strcmp(name, "sdl") == 0) {
#ifdef KADENZO_HAVE_SDL
    return SdlHost();
#else
    std::fprintf(stderr, "kadenzo: this build has no SDL host; use KADENZO_HOST=headless\n");
    return nullptr;
#endif
  }
  std::fprintf(stderr, "kadenzo: unknown KADENZO_HOST \"%s\": use sdl or headless\n", name);
  return nullptr;
}

// Windows hands WinMain the command line without the program's name; an
// argument with a space is quoted so that it reads back as one.
std::string CommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (!line.empty()) {
      line += ' ';
    }
    bool quote = std::strchr(argv[i], ' ') != nullptr || argv[i][0] == '\0';
    if (quote) {
      line += '"';
    }
    line += argv[i];
    if (quote) {
      line += '"';
    }
  }
  return Utf8ToCp1251(line);
}

// Said in a window of the desktop's own when no font can draw the program's
// text: a window without text would leave the person guessing. The window
// manager draws the title with its fonts; the text is drawn with the X
// server's core fonts, which may lack Cyrillic, so it is in English.
const char8_t NO_FONT_TITLE[] = u8"Kadenzo: нет шрифта (no font)";
const char8_t NO_FONT_TEXT[] =
    u8"No font with Cyrillic letters was found,\n"
    u8"so Kadenzo cannot show its text.\n\n"
    u8"Install the package fonts-dejavu-core:\n"
    u8"    sudo apt install fonts-dejavu-core";

// Stands for the program's module: WinMain only passes it on.
char moduleImage;

}  // namespace

int main(int argc, char** argv) {
  const Host* host = ChooseHost();
  if (host == nullptr) {
    return 1;
  }
  char error[HOST_ERROR_SIZE] = "";
  if (!host->start(error, sizeof error)) {
    // One line: why, and how to run it without a desktop.
    std::fprintf(
        stderr, "kadenzo: the %s host cannot start: %s; to run without a desktop: xvfb-run -a %s\n",
        host->name, error[0] != '\0' ? error : "no reason given",
        argc > 0 && argv[0] != nullptr ? argv[0] : "kadenzo");
    return 1;
  }
  if (host == HeadlessHost()) {
    std::fprintf(stderr,
                 "kadenzo: running on the headless host: nothing is shown; stop it with Ctrl+C\n");
  }
  if (!GdiFontsFound()) {
    host->showStartFailure(reinterpret_cast<const char*>(NO_FONT_TITLE),
                           reinterpret_cast<const char*>(NO_FONT_TEXT));
    host->stop();
    return 1;
  }
  SetCurrentHost(host);
  std::string commandLine = CommandLine(argc, argv);
  int result = WinMain(reinterpret_cast<HINSTANCE>(&moduleImage), nullptr, commandLine.data(),
                       SW_SHOWNORMAL);
  ResetWindowCore();
  host->stop();
  return result;
}
