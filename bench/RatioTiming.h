#pragma once
// Timing an operation against the floor it is measured against, in pairs in
// the same iterations, so that a machine busy with other work slows both
// alike; and running whole processes for the pairs that compare programs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fb::bench {

/// Runs @p argv (the program as its first word, found on PATH) to the end,
/// its output to @p output, its messages to /dev/null. Throws when it cannot
/// start or does not exit with @p status. Returns the most memory it held
/// at once (its peak resident set), in bytes. GNU cmp stops at the first
/// difference when its output is /dev/null: a `cmp -l` floor writes to a file.
inline std::uint64_t runProcess(const std::vector<std::string>& argv, int status = 0,
                                const std::string& output = "/dev/null") {
  std::vector<char*> args;
  for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + argv[0]);
  int ended = 0;
  struct rusage usage {};
  while (wait4(pid, &ended, 0, &usage) < 0) {
  }
  if (!WIFEXITED(ended) || WEXITSTATUS(ended) != status)
    throw std::runtime_error(argv[0] + " ended otherwise than with status " + std::to_string(status));
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

/// The times of one operation and of its floor, one pair per iteration.
/// report() sets the counters: ratio (the median of the operation's times
/// over the median of the floor's: robust against the odd run that another
/// program on the machine slowed down), goal (the largest ratio allowed) and
/// met (1 when the ratio is within the goal).
class RatioTimer {
public:
  using Clock = std::chrono::steady_clock;

  template <class F>
  void floor(F&& f) {
    floor_.push_back(timed(f));
  }
  template <class F>
  void operation(F&& f) {
    operation_.push_back(timed(f));
  }

  double ratio() const { return median(operation_) / median(floor_); }

  void report(benchmark::State& state, double goal) const {
    if (floor_.empty() || operation_.empty()) return;
    state.counters["floor_ms"] = median(floor_) * 1e3;
    state.counters["operation_ms"] = median(operation_) * 1e3;
    state.counters["ratio"] = ratio();
    state.counters["goal"] = goal;
    state.counters["met"] = ratio() <= goal ? 1 : 0;
  }

private:
  template <class F>
  static double timed(F& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
  }
  static double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  }

  std::vector<double> floor_;
  std::vector<double> operation_;
};

}  // namespace fb::bench
