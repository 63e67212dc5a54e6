// Shared by the headless host (headless_host.cpp) and its test driver
// (headless_driver.cpp) only: the virtual desktop both of them see. The host
// side answers the layer's Host calls; the driver side plays the person at
// the desktop. Every field is read and written under the desktop's mutex.
// Depends on the host contract and the C++ threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "api/types.h"
#include "host/host.h"

namespace headless {

struct VirtualWindow {
  int id;
  std::string title;
  int width;
  int height;
  int minWidth;
  int minHeight;
  bool resizable;
  int ownerId;
  bool popup;  // a popup menu: never takes the keyboard
  int x;       // popups: where the owner's client area has the top-left corner
  int y;
  bool shown;
  int presentCount;
  RECT lastPresented;  // the part of the frame the last present copied
  std::vector<uint32_t> pixels;
};

struct Desktop {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<HostEvent> events;
  std::deque<std::function<void()>> calls;
  uint64_t now = 0;         // virtual milliseconds
  uint64_t limit = 0;       // how far the test lets the clock run
  int64_t localAtZero = 0;  // local time at virtual 0, ms since 1970-01-01
  std::vector<std::unique_ptr<VirtualWindow>> windows;  // creation order
  int nextId = 1;
  int activeId = 0;
  std::string clipboard;
  int beeps = 0;
  std::string primary;
  std::string startFailure;
  std::vector<std::string> opened;
  bool openerWorks = true;
  std::vector<std::pair<unsigned, unsigned>> grabs;
  bool refuseGrabs = false;
  std::vector<std::pair<unsigned, unsigned>> heldElsewhere;

  std::thread program;
  std::thread::id programId;
  bool started = false;  // a program thread ran since the reset
  bool running = false;
  bool idle = false;
  int exitCode = -1;

  bool freeRunning = false;
  std::chrono::steady_clock::time_point realStart;
};

// The one desktop, never destroyed.
Desktop& TheDesktop();

// The window with this id, or nullptr.
VirtualWindow* FindById(Desktop& r, int id);
// The layer's handle of a window: its id, never reused.
HostWindow* ToHost(VirtualWindow* w);
bool OnProgramThread(const Desktop& r);
HostEvent Event(HostEventKind kind, HostWindow* window);

// The local time a reset sets at virtual time 0, and any local time, as
// milliseconds since 1970-01-01.
int64_t DefaultLocalAtZero();
int64_t LocalMs(const SYSTEMTIME& t);

}  // namespace headless
