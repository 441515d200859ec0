// RenderThread: one thread that runs jobs in the order they were posted, so the GL work of a
// frame can run while the main thread steps the next one. The GL context is current on it
// between `bind` and `unbind`, which run on it first and last; a job that throws has its
// exception rethrown to the next caller of Wait() or Run().
// Depends on nothing.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace Platform {

class RenderThread {
 public:
  RenderThread(std::function<void()> bind, std::function<void()> unbind);
  // Runs what is still posted, then `unbind`, and joins.
  ~RenderThread();
  RenderThread(const RenderThread&) = delete;
  RenderThread& operator=(const RenderThread&) = delete;

  void Post(std::function<void()> job);
  // Until every job posted so far has run.
  void Wait();
  // Posts `job` and waits for it.
  void Run(std::function<void()> job);
  bool OnThisThread() const { return std::this_thread::get_id() == thread_.get_id(); }
  // This thread's CPU time in milliseconds since it started.
  double CpuMs() const;

 private:
  void Loop(std::function<void()> bind, std::function<void()> unbind);

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  double cpuMs_ = 0;
  std::thread thread_;
};

}  // namespace Platform
