#include "runtime/Interrupt.h"

#include <csignal>
#include <chrono>
#include <thread>

#include <windows.h>

namespace fb::rt {

namespace {
BOOL WINAPI onConsoleEvent(DWORD event) {
  const int signal = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
  if (!detail::writing.load()) ExitProcess(128 + signal);
  detail::pendingInterrupt.store(signal);
  // A closed console ends the process when this handler returns: give the
  // write path the time to put the bytes back (it checks at every step).
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    while (detail::writing.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return TRUE;
}
}  // namespace

void handleInterrupts() { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

}  // namespace fb::rt
