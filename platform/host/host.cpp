// The current host: which host the layer talks to, set once by main() (or
// by a test harness) before WinMain runs. Until then it is unset and the
// window core falls back to the headless host. Depends on host.h only.
#include "host.h"

namespace {

const Host* currentHost = nullptr;

}  // namespace

const Host* CurrentHost() {
  return currentHost;
}

void SetCurrentHost(const Host* host) {
  currentHost = host;
}
