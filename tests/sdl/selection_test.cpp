// The SDL host's X11 selections in a real X server (Xvfb, started by
// with_xvfb.sh): reading from an owner of the test's own (selection_owner)
// that answers, waits, stays silent, dies, refuses or sends 4 MB in
// increments; the host as owner, read by xclip; and the hand-over to a
// clipboard manager (asking with MULTIPLE) when the host stops.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "host/host.h"

#ifndef SELECTION_OWNER
#error "SELECTION_OWNER names the test's owner program"
#endif

namespace {

const char* Utf8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

double CpuMs() {
  timespec t = {};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::string Digits(size_t count) {
  std::string text(count, '0');
  for (size_t i = 0; i < count; ++i) {
    text[i] = static_cast<char>('0' + i % 10);
  }
  return text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// A child process started through the shell, with its first output line.
struct Child {
  pid_t pid = -1;
  unsigned long window = 0;  // the id an owner prints once it owns
};

// Starts a shell command line whose first line of output is a window id.
Child StartOwner(const std::string& command) {
  Child child;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    return child;
  }
  child.pid = fork();
  if (child.pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  FILE* out = fdopen(pipeFds[0], "r");
  char line[64] = "";
  if (out && std::fgets(line, sizeof line, out)) {
    child.window = std::strtoul(line, nullptr, 16);
  }
  if (out) {
    std::fclose(out);
  }
  return child;
}

void Stop(Child* child) {
  if (child->pid > 0) {
    kill(child->pid, SIGTERM);
    int status = 0;
    waitpid(child->pid, &status, 0);
    child->pid = -1;
  }
}

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = SdlHost();
    char error[256] = "";
    ASSERT_TRUE(host->start(error, sizeof(error))) << error;
    probe = XOpenDisplay(nullptr);
    ASSERT_NE(probe, nullptr);
    clipboard = XInternAtom(probe, "CLIPBOARD", False);
    char directory[] = "/tmp/kadenzo-selection-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    dir = directory;
  }

  void TearDown() override {
    host->stop();
    if (probe) {
      XCloseDisplay(probe);
    }
    std::system(("rm -rf '" + dir + "'").c_str());
  }

  // Runs a command while the host answers requests, as its idle wait does;
  // returns what the command printed. Gives up after ten seconds.
  std::string RunWhileServing(const std::string& command) {
    const std::string out = dir + "/out";
    pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", ("exec " + command + " > '" + out + "'").c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    const uint64_t deadline = host->nowMs() + 10000;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (host->nowMs() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return "(timed out)";
      }
      HostEvent event;
      host->waitEvent(&event, host->nowMs() + 20);
    }
    return ReadFile(out);
  }

  const Host* host = nullptr;
  Display* probe = nullptr;
  Atom clipboard = None;
  std::string dir;
};

TEST_F(SelectionTest, PasteTakesWhatTheOwnerGivesAndNothingElse) {
  const std::string big = Digits(4 * 1024 * 1024);
  struct Case {
    const char* mode;
    bool pastes;
    std::string text;
    int requests;      // conversions the owner was asked for
    bool ownerKeeps;   // the owner still holds CLIPBOARD afterwards (else nobody)
    double maxWallMs;  // a silent owner costs the deadline, no more
    double maxCpuMs;   // waiting spends no processor time
  };
  const Case cases[] = {
      {Utf8(u8"text 'Привет, 12'"), true, Utf8(u8"Привет, 12"), 1, true, 500, 50},
      {Utf8(u8"delay 700 'поздно'"), true, Utf8(u8"поздно"), 1, true, 1000, 50},
      {"ignore", false, "", 1, true, 1500, 50},
      {"die", false, "", 1, false, 1500, 50},
      {"refuse", false, "", 2, true, 500, 50},
      {"incr 4194304", true, big, 1, true, 3000, 1000},
  };
  // The program's own text goes when another program takes the clipboard.
  ASSERT_TRUE(host->setClipboardText("ours"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string log = dir + "/requests";
    std::remove(log.c_str());
    Child owner = StartOwner("env SELECTION_OWNER_LOG='" + log + "' " SELECTION_OWNER " serve " +
                             std::string(c.mode));
    ASSERT_NE(owner.window, 0u);
    std::string pasted = "unchanged";
    const uint64_t start = host->nowMs();
    const double cpu = CpuMs();
    const bool read = host->getClipboardText(&pasted);
    const double cpuMs = CpuMs() - cpu;
    const uint64_t wallMs = host->nowMs() - start;
    const Window after = XGetSelectionOwner(probe, clipboard);
    std::printf("%-24s pasted %8zu bytes in %5llu ms, %6.1f ms processor, owner %s\n", c.mode,
                read ? pasted.size() : 0, static_cast<unsigned long long>(wallMs), cpuMs,
                after == owner.window ? "kept"
                : after == None       ? "none"
                                      : "changed");
    EXPECT_EQ(read, c.pastes);
    if (c.pastes) {
      EXPECT_EQ(pasted.size(), c.text.size());
      EXPECT_TRUE(pasted == c.text) << testing::PrintToString(pasted.substr(0, 40));
    } else {
      EXPECT_EQ(pasted, "unchanged");
    }
    EXPECT_LT(wallMs, c.maxWallMs);
    EXPECT_LT(cpuMs, c.maxCpuMs);
    const std::string requests = ReadFile(log);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), '\n'), c.requests) << requests;
    EXPECT_EQ(after, c.ownerKeeps ? owner.window : None);
    Stop(&owner);
  }
}

TEST_F(SelectionTest, OtherProgramsReadWhatTheProgramOffers) {
  const std::string big = Digits(1024 * 1024 - 3) + Utf8(u8"ё");
  struct Case {
    const char* xclip;  // xclip -o arguments
    std::string offered;
    std::string read;
  };
  const Case cases[] = {
      {"-selection clipboard", Utf8(u8"День № 100"), Utf8(u8"День № 100")},
      {"-selection primary", Utf8(u8"День № 100"), Utf8(u8"День № 100")},
      {"-selection clipboard", big, big},
      {"-selection primary", big, big},
      // STRING is Latin-1: what it lacks becomes '?'.
      {"-selection clipboard -t STRING", Utf8(u8"Grüße, мир"),
       "Gr\xFC\xDF"
       "e, ???"},
      {"-selection clipboard -t TARGETS", "x",
       "TARGETS\nMULTIPLE\nTIMESTAMP\nUTF8_STRING\nSTRING\nTEXT\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xclip);
    const bool primary = std::string(c.xclip).find("primary") != std::string::npos;
    ASSERT_TRUE(primary ? host->setPrimaryText(c.offered) : host->setClipboardText(c.offered));
    const std::string read = RunWhileServing(std::string("xclip -o ") + c.xclip);
    EXPECT_EQ(read.size(), c.read.size());
    EXPECT_TRUE(read == c.read) << read.substr(0, 60);
  }
  // Giving PRIMARY up leaves nothing to read, and no owner.
  ASSERT_TRUE(host->setPrimaryText(""));
  EXPECT_EQ(XGetSelectionOwner(probe, XA_PRIMARY), None);
}

TEST_F(SelectionTest, ClipboardManagerKeepsTheTextAfterTheProgramEnds) {
  const std::string log = dir + "/requests";
  Child manager = StartOwner("env SELECTION_OWNER_LOG='" + log + "' " SELECTION_OWNER " manager");
  ASSERT_NE(manager.window, 0u);
  const std::string text = Utf8(u8"Дни: 12345");
  ASSERT_TRUE(host->setClipboardText(text));
  host->stop();
  EXPECT_EQ(ReadFile(log), "SAVE_TARGETS\n");
  EXPECT_EQ(XGetSelectionOwner(probe, clipboard), manager.window);
  FILE* xclip = popen("timeout 5 xclip -o -selection clipboard", "r");
  ASSERT_NE(xclip, nullptr);
  std::string read;
  char buffer[256];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, xclip)) > 0) {
    read.append(buffer, n);
  }
  pclose(xclip);
  EXPECT_EQ(read, text);
  Stop(&manager);
}

}  // namespace
