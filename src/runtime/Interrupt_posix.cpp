#include "runtime/Interrupt.h"

#include <csignal>
#include <unistd.h>

namespace fb::rt {

namespace {
extern "C" void onInterrupt(int signal) {
  if (detail::writing.load()) {
    detail::pendingInterrupt.store(signal);
    return;
  }
  // Nothing is being written: end as the signal's default would.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}
}  // namespace

void handleInterrupts() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace fb::rt
