// The X11 selections for the SDL host. See x11_selection.h.
//
// Errors on this connection (a requestor window that vanished mid-answer, a
// property too large for the server) must not end the program, as Xlib's
// default handler would; a handler that counts them stays installed while
// the connection is open and passes other connections' errors on.
#include "x11_selection.h"

#include <poll.h>
#include <time.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Answers larger than this go in increments (INCR), at most this much at a
// time; the server's request size may lower it.
constexpr size_t MAX_CHUNK_BYTES = 256 * 1024;
// A reader that neither takes nor refuses more of an increment is dropped.
constexpr uint64_t TRANSFER_IDLE_MS = 5000;
// A read in increments may take this long in all while data keeps coming.
constexpr uint64_t INCR_TOTAL_MS = 5000;
// At most this much of a selection is read; the rest is taken and dropped.
constexpr size_t MAX_READ_BYTES = 64u * 1024 * 1024;
// How long closing waits for a clipboard manager to take the text.
constexpr uint64_t HAND_OVER_MS = 2000;
// Properties used for reads, in turn: a late answer to an abandoned read
// lands in a property the current read does not look at.
constexpr int READ_PROPERTIES = 4;

enum AtomIndex {
  ATOM_CLIPBOARD,
  ATOM_TARGETS,
  ATOM_TIMESTAMP,
  ATOM_UTF8_STRING,
  ATOM_TEXT,
  ATOM_INCR,
  ATOM_CLIPBOARD_MANAGER,
  ATOM_SAVE_TARGETS,
  ATOM_TIME_PROBE,
  ATOM_MULTIPLE,
  ATOM_READ_0,
  ATOM_COUNT = ATOM_READ_0 + READ_PROPERTIES,
};

constexpr const char* ATOM_NAMES[ATOM_COUNT] = {
    "CLIPBOARD",      "TARGETS",           "TIMESTAMP",      "UTF8_STRING",    "TEXT",
    "INCR",           "CLIPBOARD_MANAGER", "SAVE_TARGETS",   "KADENZO_TIME",   "MULTIPLE",
    "KADENZO_READ_0", "KADENZO_READ_1",    "KADENZO_READ_2", "KADENZO_READ_3",
};

struct Owned {
  bool owned;
  Time since;
  std::string utf8;
};

// An answer going out in increments.
struct Transfer {
  Window requestor;
  Atom property;
  Atom type;
  std::string data;
  size_t sent;
  bool finished;  // the closing empty chunk is out
  uint64_t lastMs;
};

struct SelectionState {
  Display* display;
  Window window;
  Atom atoms[ATOM_COUNT];
  Owned owned[X11_SELECTION_COUNT];
  std::vector<Transfer> transfers;
  size_t chunkBytes;
  int nextReadProperty;
  XErrorHandler previousHandler;
};

SelectionState state;

uint64_t NowMs() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

Atom AtomOf(AtomIndex index) {
  return state.atoms[index];
}

Atom SelectionAtom(X11Selection which) {
  return which == X11_CLIPBOARD ? AtomOf(ATOM_CLIPBOARD) : XA_PRIMARY;
}

int SelectionIndex(Atom selection) {
  if (selection == AtomOf(ATOM_CLIPBOARD)) {
    return X11_CLIPBOARD;
  }
  if (selection == XA_PRIMARY) {
    return X11_PRIMARY;
  }
  return -1;
}

int IgnoreOwnErrors(Display* display, XErrorEvent* error) {
  if (display == state.display) {
    return 0;
  }
  return state.previousHandler ? state.previousHandler(display, error) : 0;
}

// Waits for the next event until deadlineMs; false when the deadline came
// first. Blocks in poll(), never spins.
bool NextEvent(XEvent* event, uint64_t deadlineMs) {
  for (;;) {
    if (XPending(state.display) > 0) {
      XNextEvent(state.display, event);
      return true;
    }
    const uint64_t now = NowMs();
    if (now >= deadlineMs) {
      return false;
    }
    pollfd fd = {ConnectionNumber(state.display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<uint64_t>(deadlineMs - now, INT_MAX)));
  }
}

// Latin-1 (STRING) to UTF-8.
std::string Utf8FromLatin1(const unsigned char* bytes, size_t count) {
  std::string utf8;
  utf8.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const unsigned char c = bytes[i];
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

// UTF-8 to Latin-1 (STRING); characters Latin-1 lacks become '?'.
std::string Latin1FromUtf8(const std::string& utf8) {
  std::string latin1;
  latin1.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + length > utf8.size()) {
      length = 1;
    }
    if (length == 1) {
      latin1 += c < 0x80 ? static_cast<char>(c) : '?';
    } else if (length == 2 && c <= 0xC3) {
      latin1 += static_cast<char>(((c & 0x03) << 6) | (utf8[i + 1] & 0x3F));
    } else {
      latin1 += '?';
    }
    i += length;
  }
  return latin1;
}

// Reads a whole property; deletes it when remove is set. False when it does
// not exist.
bool ReadProperty(Window window, Atom property, bool remove, Atom* type, int* format,
                  std::string* bytes) {
  bytes->clear();
  long offset = 0;  // in 32-bit units, as Xlib counts
  for (;;) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const long wanted = static_cast<long>(MAX_CHUNK_BYTES / 4);
    if (XGetWindowProperty(state.display, window, property, offset, wanted, False, AnyPropertyType,
                           &actualType, &actualFormat, &items, &after, &data) != Success) {
      return false;
    }
    if (actualType == None) {
      if (data) {
        XFree(data);
      }
      return false;
    }
    *type = actualType;
    *format = actualFormat;
    const size_t unit = actualFormat == 8 ? 1 : actualFormat == 16 ? sizeof(short) : sizeof(long);
    const size_t size = items * unit;
    if (data && bytes->size() < MAX_READ_BYTES) {
      bytes->append(reinterpret_cast<const char*>(data),
                    std::min(size, MAX_READ_BYTES - bytes->size()));
    }
    if (data) {
      XFree(data);
    }
    // Offsets count 32-bit units of the property's bytes, whatever its format.
    offset += static_cast<long>(items * static_cast<unsigned long>(actualFormat) / 32);
    if (after == 0 || items == 0) {
      break;
    }
  }
  if (remove) {
    XDeleteProperty(state.display, window, property);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Owning.

void SendNotify(const XSelectionRequestEvent& request, Atom property) {
  XEvent reply = {};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = state.display;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  XSendEvent(state.display, request.requestor, False, NoEventMask, &reply);
}

void SendChunk(Transfer* transfer) {
  const size_t size = std::min(state.chunkBytes, transfer->data.size() - transfer->sent);
  XChangeProperty(state.display, transfer->requestor, transfer->property, transfer->type, 8,
                  PropModeReplace,
                  reinterpret_cast<const unsigned char*>(transfer->data.data() + transfer->sent),
                  static_cast<int>(size));
  transfer->sent += size;
  transfer->finished = size == 0;
  transfer->lastMs = NowMs();
}

// True when one target was answered with data (the property is set).
bool AnswerTarget(const XSelectionRequestEvent& request, const Owned& owned, Atom property) {
  if (request.target == AtomOf(ATOM_TARGETS)) {
    const Atom targets[] = {AtomOf(ATOM_TARGETS),
                            AtomOf(ATOM_MULTIPLE),
                            AtomOf(ATOM_TIMESTAMP),
                            AtomOf(ATOM_UTF8_STRING),
                            XA_STRING,
                            AtomOf(ATOM_TEXT)};
    XChangeProperty(state.display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets),
                    static_cast<int>(sizeof(targets) / sizeof(targets[0])));
    return true;
  }
  if (request.target == AtomOf(ATOM_TIMESTAMP)) {
    const long since = static_cast<long>(owned.since);
    XChangeProperty(state.display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&since), 1);
    return true;
  }
  Atom type = None;
  std::string data;
  if (request.target == AtomOf(ATOM_UTF8_STRING) || request.target == AtomOf(ATOM_TEXT)) {
    type = AtomOf(ATOM_UTF8_STRING);
    data = owned.utf8;
  } else if (request.target == XA_STRING) {
    type = XA_STRING;
    data = Latin1FromUtf8(owned.utf8);
  } else {
    return false;
  }
  if (data.size() <= state.chunkBytes) {
    XChangeProperty(state.display, request.requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
    return true;
  }
  // Too large for one request: announce the size, then send a chunk each
  // time the requestor deletes the property.
  XSelectInput(state.display, request.requestor, PropertyChangeMask);
  const long size = static_cast<long>(data.size());
  XChangeProperty(state.display, request.requestor, property, AtomOf(ATOM_INCR), 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&size), 1);
  state.transfers.push_back(
      Transfer{request.requestor, property, type, std::move(data), 0, false, NowMs()});
  return true;
}

// MULTIPLE (clipboard managers use it): the property lists pairs of target
// and property; each is answered, and a pair that fails gets None.
bool AnswerMultiple(const XSelectionRequestEvent& request, const Owned& owned, Atom property) {
  Atom type = None;
  int format = 0;
  std::string bytes;
  if (!ReadProperty(request.requestor, property, false, &type, &format, &bytes) || format != 32) {
    return false;
  }
  std::vector<Atom> pairs(bytes.size() / sizeof(Atom));
  std::memcpy(pairs.data(), bytes.data(), pairs.size() * sizeof(Atom));
  for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
    XSelectionRequestEvent one = request;
    one.target = pairs[i];
    one.property = pairs[i + 1];
    if (one.target == AtomOf(ATOM_MULTIPLE) || one.property == None ||
        !AnswerTarget(one, owned, one.property)) {
      pairs[i + 1] = None;
    }
  }
  XChangeProperty(state.display, request.requestor, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(pairs.data()),
                  static_cast<int>(pairs.size()));
  return true;
}

// True when the request was answered with data (the property is set).
bool AnswerRequest(const XSelectionRequestEvent& request, Atom property) {
  const int which = SelectionIndex(request.selection);
  if (which < 0 || !state.owned[which].owned || request.owner != state.window ||
      (request.time != CurrentTime && request.time < state.owned[which].since)) {
    return false;
  }
  if (request.target == AtomOf(ATOM_MULTIPLE)) {
    return request.property != None && AnswerMultiple(request, state.owned[which], property);
  }
  return AnswerTarget(request, state.owned[which], property);
}

void OnSelectionRequest(const XSelectionRequestEvent& request) {
  // Obsolete clients name no property: the target stands in for it.
  const Atom property = request.property != None ? request.property : request.target;
  SendNotify(request, AnswerRequest(request, property) ? property : None);
  XFlush(state.display);
}

void EndTransfer(size_t index) {
  XSelectInput(state.display, state.transfers[index].requestor, NoEventMask);
  state.transfers.erase(state.transfers.begin() + static_cast<long>(index));
}

void OnPropertyDeleted(const XPropertyEvent& event) {
  for (size_t i = 0; i < state.transfers.size(); ++i) {
    Transfer& transfer = state.transfers[i];
    if (transfer.requestor != event.window || transfer.property != event.atom) {
      continue;
    }
    if (transfer.finished) {
      EndTransfer(i);
    } else {
      SendChunk(&transfer);
    }
    XFlush(state.display);
    return;
  }
}

void DropIdleTransfers() {
  const uint64_t now = NowMs();
  for (size_t i = state.transfers.size(); i-- > 0;) {
    if (now - state.transfers[i].lastMs > TRANSFER_IDLE_MS) {
      EndTransfer(i);
    }
  }
}

// Everything that is not part of a read in progress.
void Dispatch(const XEvent& event) {
  switch (event.type) {
    case SelectionRequest:
      OnSelectionRequest(event.xselectionrequest);
      break;
    case SelectionClear: {
      const int which = SelectionIndex(event.xselectionclear.selection);
      if (which >= 0 && event.xselectionclear.window == state.window) {
        state.owned[which] = Owned{};
      }
      break;
    }
    case PropertyNotify:
      if (event.xproperty.state == PropertyDelete && event.xproperty.window != state.window) {
        OnPropertyDeleted(event.xproperty);
      }
      break;
    default:
      break;
  }
}

// The server's time now, for taking ownership: the time stamp of a change to
// a property of our own window. CurrentTime if the server does not answer.
Time ServerTime() {
  XChangeProperty(state.display, state.window, AtomOf(ATOM_TIME_PROBE), XA_INTEGER, 8,
                  PropModeAppend, nullptr, 0);
  XFlush(state.display);
  const uint64_t deadline = NowMs() + SELECTION_READ_TIMEOUT_MS;
  XEvent event;
  while (NextEvent(&event, deadline)) {
    if (event.type == PropertyNotify && event.xproperty.window == state.window &&
        event.xproperty.atom == AtomOf(ATOM_TIME_PROBE)) {
      return event.xproperty.time;
    }
    Dispatch(event);
  }
  return CurrentTime;
}

// ---------------------------------------------------------------------------
// Reading.

// The rest of an answer sent in increments: each new value of the property
// is a chunk, an empty one ends it.
bool ReadIncrements(Atom property, uint64_t startMs, std::string* bytes) {
  bytes->clear();
  uint64_t deadline = NowMs() + SELECTION_READ_TIMEOUT_MS;
  const uint64_t cap = startMs + INCR_TOTAL_MS;
  XEvent event;
  while (NextEvent(&event, std::min(deadline, cap))) {
    if (event.type != PropertyNotify || event.xproperty.window != state.window ||
        event.xproperty.atom != property || event.xproperty.state != PropertyNewValue) {
      Dispatch(event);
      continue;
    }
    Atom type = None;
    int format = 0;
    std::string chunk;
    if (!ReadProperty(state.window, property, true, &type, &format, &chunk)) {
      continue;
    }
    XFlush(state.display);
    if (chunk.empty()) {
      return true;
    }
    if (bytes->size() < MAX_READ_BYTES) {
      bytes->append(chunk, 0, std::min(chunk.size(), MAX_READ_BYTES - bytes->size()));
    }
    deadline = NowMs() + SELECTION_READ_TIMEOUT_MS;
  }
  XDeleteProperty(state.display, state.window, property);
  XFlush(state.display);
  return false;
}

}  // namespace

bool SelectionsOpen() {
  if (state.display) {
    return true;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    return false;
  }
  state = SelectionState{};
  state.display = display;
  state.previousHandler = XSetErrorHandler(IgnoreOwnErrors);
  XInternAtoms(display, const_cast<char**>(ATOM_NAMES), ATOM_COUNT, False, state.atoms);
  XSetWindowAttributes attributes = {};
  attributes.event_mask = PropertyChangeMask;
  state.window = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0,
                               CopyFromParent, InputOnly, CopyFromParent, CWEventMask, &attributes);
  long maxRequest = XExtendedMaxRequestSize(display);
  if (maxRequest == 0) {
    maxRequest = XMaxRequestSize(display);
  }
  // A request's size counts 4-byte units; leave room for its header.
  state.chunkBytes =
      std::min(MAX_CHUNK_BYTES, static_cast<size_t>(std::max(1024L, maxRequest * 4 - 256)));
  XFlush(display);
  return true;
}

void SelectionsClose() {
  if (!state.display) {
    return;
  }
  Display* display = state.display;
  const Owned& clipboard = state.owned[X11_CLIPBOARD];
  if (clipboard.owned && !clipboard.utf8.empty() &&
      XGetSelectionOwner(display, AtomOf(ATOM_CLIPBOARD_MANAGER)) != None) {
    // The manager asks for the targets listed here, then takes CLIPBOARD
    // over, and says so with a SelectionNotify.
    const Atom targets[] = {AtomOf(ATOM_UTF8_STRING), XA_STRING, AtomOf(ATOM_TEXT)};
    const Atom property = AtomOf(ATOM_READ_0);
    XChangeProperty(display, state.window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets),
                    static_cast<int>(sizeof(targets) / sizeof(targets[0])));
    XConvertSelection(display, AtomOf(ATOM_CLIPBOARD_MANAGER), AtomOf(ATOM_SAVE_TARGETS), property,
                      state.window, clipboard.since);
    XFlush(display);
    const uint64_t deadline = NowMs() + HAND_OVER_MS;
    XEvent event;
    while (NextEvent(&event, deadline)) {
      if (event.type == SelectionNotify &&
          event.xselection.selection == AtomOf(ATOM_CLIPBOARD_MANAGER)) {
        break;
      }
      Dispatch(event);
    }
  }
  for (size_t i = state.transfers.size(); i-- > 0;) {
    EndTransfer(i);
  }
  XDestroyWindow(display, state.window);
  XSync(display, False);
  XSetErrorHandler(state.previousHandler);
  XCloseDisplay(display);
  state = SelectionState{};
}

int SelectionsFd() {
  return state.display ? ConnectionNumber(state.display) : -1;
}

void SelectionsService() {
  if (!state.display) {
    return;
  }
  while (XPending(state.display) > 0) {
    XEvent event;
    XNextEvent(state.display, &event);
    Dispatch(event);
  }
  if (!state.transfers.empty()) {
    DropIdleTransfers();
  }
}

bool SelectionsOffer(X11Selection which, const std::string& utf8) {
  if (!state.display || which < 0 || which >= X11_SELECTION_COUNT) {
    return false;
  }
  SelectionsService();
  Owned& owned = state.owned[which];
  if (utf8.empty()) {
    if (owned.owned) {
      XSetSelectionOwner(state.display, SelectionAtom(which), None, owned.since);
      XSync(state.display, False);
      owned = Owned{};
    }
    return true;
  }
  if (owned.owned && which == X11_PRIMARY) {
    // Still ours: only the text changes, without a round trip for each
    // step of a drag. A copy takes CLIPBOARD anew, so that clipboard
    // managers, which watch the owner, see each one.
    owned.utf8 = utf8;
    return true;
  }
  const Time now = ServerTime();
  XSetSelectionOwner(state.display, SelectionAtom(which), state.window, now);
  if (XGetSelectionOwner(state.display, SelectionAtom(which)) != state.window) {
    return false;
  }
  owned = Owned{true, now, utf8};
  return true;
}

bool SelectionsRead(X11Selection which, std::string* utf8, int timeoutMs) {
  if (!state.display || !utf8 || which < 0 || which >= X11_SELECTION_COUNT) {
    return false;
  }
  SelectionsService();
  if (state.owned[which].owned) {
    if (state.owned[which].utf8.empty()) {
      return false;
    }
    *utf8 = state.owned[which].utf8;
    return true;
  }
  const uint64_t start = NowMs();
  const uint64_t deadline = start + static_cast<uint64_t>(std::max(0, timeoutMs));
  const Atom selection = SelectionAtom(which);
  const Atom property = AtomOf(static_cast<AtomIndex>(ATOM_READ_0 + state.nextReadProperty));
  state.nextReadProperty = (state.nextReadProperty + 1) % READ_PROPERTIES;
  XDeleteProperty(state.display, state.window, property);
  Atom target = AtomOf(ATOM_UTF8_STRING);
  XConvertSelection(state.display, selection, target, property, state.window, CurrentTime);
  XFlush(state.display);
  XEvent event;
  while (NextEvent(&event, deadline)) {
    const XSelectionEvent& notify = event.xselection;
    if (event.type != SelectionNotify || notify.requestor != state.window ||
        notify.selection != selection || notify.target != target ||
        (notify.property != None && notify.property != property)) {
      Dispatch(event);
      continue;
    }
    if (notify.property == None) {
      if (target != AtomOf(ATOM_UTF8_STRING)) {
        return false;  // refused both ways
      }
      target = XA_STRING;
      XConvertSelection(state.display, selection, target, property, state.window, CurrentTime);
      XFlush(state.display);
      continue;
    }
    Atom type = None;
    int format = 0;
    std::string bytes;
    if (!ReadProperty(state.window, property, true, &type, &format, &bytes)) {
      return false;
    }
    XFlush(state.display);
    if (type == AtomOf(ATOM_INCR)) {
      if (!ReadIncrements(property, start, &bytes)) {
        return false;
      }
    } else if (format != 8) {
      return false;
    }
    if (bytes.empty()) {
      return false;
    }
    if (target == XA_STRING) {
      *utf8 = Utf8FromLatin1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    } else {
      *utf8 = std::move(bytes);
    }
    return true;
  }
  // No answer in time: forget the request; a late answer goes to a property
  // no read is waiting on.
  XDeleteProperty(state.display, state.window, property);
  XFlush(state.display);
  return false;
}
