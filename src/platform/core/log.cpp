/*
 * Sends each line to stderr, an appended file and a sink, whichever are set. All share one State,
 * and the functions that use it take its mutex first, so lines from several threads do not mix.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace Platform::Log {

namespace {
struct State {
  std::mutex mutex;
  std::ofstream file;
  bool echo = true;
  std::function<void(const std::string&)> sink;
};
// Built on first use, so logging also works from the constructors of other static objects.
State& S() {
  static State s;
  return s;
}
}  // namespace

void Write(const std::string& line) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.echo) {
    std::fputs(line.c_str(), stderr);
    std::fputc('\n', stderr);
  }
  if (s.file.is_open()) {
    s.file << line << '\n';
    // Flushed per line, so the last lines survive a crash.
    s.file.flush();
  }
  // Runs with the mutex held, and the mutex is not recursive: a sink must not call back into Log.
  if (s.sink) s.sink(line);
}

void Error(const std::string& line) { Write("error: " + line); }
void Warning(const std::string& line) { Write("warning: " + line); }

void SetFile(const std::string& path) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  // An empty path just ends file logging; otherwise new lines go after what the file already
  // holds.
  if (!path.empty()) s.file.open(path, std::ios::app);
}

void SetEchoToStderr(bool echo) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().echo = echo;
}

void SetSink(std::function<void(const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().sink = std::move(sink);
}

}  // namespace Platform::Log
