// A small X11 client for the selection tests: an owner of CLIPBOARD that
// answers as told, a look-up of a selection's owner, and a clipboard manager.
//   selection_owner serve text TEXT     answers UTF8_STRING and STRING with TEXT
//   selection_owner serve delay MS TEXT the same, MS milliseconds late
//   selection_owner serve ignore        never answers
//   selection_owner serve die           exits on the first request, unanswered
//   selection_owner serve refuse        refuses every conversion
//   selection_owner serve incr BYTES    answers with BYTES digits in increments
//   selection_owner owner SELECTION     prints the owner's window id (0x0: none)
//   selection_owner manager             takes CLIPBOARD over on SAVE_TARGETS
// "serve" and "manager" print their window id once they own the selection,
// then serve until killed; each conversion request asked of them is counted
// in the file named by SELECTION_OWNER_LOG, if set, one line per request.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

Display* display;
Window window;
Atom clipboard;
Atom targets;
Atom utf8String;
Atom incr;

constexpr size_t CHUNK_BYTES = 64 * 1024;

Atom Intern(const char* name) {
  return XInternAtom(display, name, False);
}

void LogRequest(Atom target) {
  const char* path = std::getenv("SELECTION_OWNER_LOG");
  if (path == nullptr) {
    return;
  }
  if (FILE* log = std::fopen(path, "a")) {
    char* name = XGetAtomName(display, target);
    std::fprintf(log, "%s\n", name ? name : "?");
    std::fclose(log);
    if (name) {
      XFree(name);
    }
  }
}

void Notify(const XSelectionRequestEvent& request, Atom property) {
  XEvent reply = {};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

bool Own(Atom selection) {
  XSetSelectionOwner(display, selection, window, CurrentTime);
  if (XGetSelectionOwner(display, selection) != window) {
    return false;
  }
  std::printf("0x%lx\n", window);
  std::fflush(stdout);
  return true;
}

// Sends data to the requestor in increments; returns when it is all taken.
void SendIncrements(const XSelectionRequestEvent& request, const std::string& data) {
  XSelectInput(display, request.requestor, PropertyChangeMask);
  const long size = static_cast<long>(data.size());
  XChangeProperty(display, request.requestor, request.property, incr, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  Notify(request, request.property);
  size_t sent = 0;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != PropertyNotify || event.xproperty.window != request.requestor ||
        event.xproperty.atom != request.property || event.xproperty.state != PropertyDelete) {
      continue;
    }
    const size_t count = std::min(CHUNK_BYTES, data.size() - sent);
    XChangeProperty(display, request.requestor, request.property, utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data() + sent),
                    static_cast<int>(count));
    XFlush(display);
    sent += count;
    if (count == 0) {
      break;
    }
  }
  XSelectInput(display, request.requestor, NoEventMask);
}

void Answer(const XSelectionRequestEvent& request, const std::string& text) {
  if (request.target == targets) {
    const Atom offered[] = {targets, utf8String, XA_STRING};
    XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered), 3);
    Notify(request, request.property);
    return;
  }
  if (request.target != utf8String && request.target != XA_STRING) {
    Notify(request, None);
    return;
  }
  XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
  Notify(request, request.property);
}

int Serve(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[2] : "";
  std::string text;
  int delayMs = 0;
  if (mode == "text" && argc > 3) {
    text = argv[3];
  } else if (mode == "delay" && argc > 4) {
    delayMs = std::atoi(argv[3]);
    text = argv[4];
  } else if (mode == "incr" && argc > 3) {
    const size_t bytes = std::strtoul(argv[3], nullptr, 10);
    for (size_t i = 0; i < bytes; ++i) {
      text += static_cast<char>('0' + i % 10);
    }
  } else if (mode != "ignore" && mode != "die" && mode != "refuse") {
    std::fprintf(stderr, "selection_owner: unknown serve mode\n");
    return 2;
  }
  if (!Own(clipboard)) {
    return 1;
  }
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != SelectionRequest) {
      continue;
    }
    const XSelectionRequestEvent& request = event.xselectionrequest;
    LogRequest(request.target);
    if (mode == "ignore") {
      continue;
    }
    if (mode == "die") {
      return 0;
    }
    if (mode == "refuse") {
      Notify(request, None);
      continue;
    }
    if (delayMs > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    }
    if (mode == "incr" && request.target == utf8String) {
      SendIncrements(request, text);
    } else {
      Answer(request, text);
    }
  }
}

// Reads CLIPBOARD as UTF8_STRING from its owner, asking with MULTIPLE as
// desktop clipboard managers do; "" when it does not answer.
std::string ReadClipboard() {
  const Atom property = Intern("MANAGER_COPY");
  const Atom pairsProperty = Intern("MANAGER_PAIRS");
  const Atom pairs[] = {utf8String, property};
  XChangeProperty(display, window, pairsProperty, Intern("ATOM_PAIR"), 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(pairs), 2);
  XConvertSelection(display, clipboard, Intern("MULTIPLE"), pairsProperty, window, CurrentTime);
  XFlush(display);
  for (int waited = 0; waited < 2000; waited += 10) {
    XEvent event;
    if (XCheckTypedWindowEvent(display, window, SelectionNotify, &event)) {
      if (event.xselection.property == None) {
        return "";
      }
      Atom type = None;
      int format = 0;
      unsigned long items = 0;
      unsigned long after = 0;
      unsigned char* data = nullptr;
      XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type,
                         &format, &items, &after, &data);
      std::string text(reinterpret_cast<char*>(data), items);
      XFree(data);
      return text;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "";
}

int Manage() {
  const Atom manager = Intern("CLIPBOARD_MANAGER");
  const Atom saveTargets = Intern("SAVE_TARGETS");
  if (!Own(manager)) {
    return 1;
  }
  std::string saved;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != SelectionRequest) {
      continue;
    }
    const XSelectionRequestEvent& request = event.xselectionrequest;
    if (request.selection == manager && request.target == saveTargets) {
      LogRequest(request.target);
      saved = ReadClipboard();
      XSetSelectionOwner(display, clipboard, window, CurrentTime);
      Notify(request, request.property);
    } else if (request.selection == clipboard) {
      Answer(request, saved);
    } else {
      Notify(request, None);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  display = XOpenDisplay(nullptr);
  if (display == nullptr || argc < 2) {
    std::fprintf(stderr, "selection_owner: no display, or no command\n");
    return 2;
  }
  window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  clipboard = Intern("CLIPBOARD");
  targets = Intern("TARGETS");
  utf8String = Intern("UTF8_STRING");
  incr = Intern("INCR");
  const std::string command = argv[1];
  if (command == "serve") {
    return Serve(argc, argv);
  }
  if (command == "manager") {
    return Manage();
  }
  if (command == "owner" && argc > 2) {
    std::printf("0x%lx\n", XGetSelectionOwner(display, Intern(argv[2])));
    return 0;
  }
  std::fprintf(stderr, "selection_owner: unknown command\n");
  return 2;
}
