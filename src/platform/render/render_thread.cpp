/*
 * Runs queued jobs one at a time on a thread it owns. Post() appends under mutex_ and signals
 * wake_; Loop() takes the front job, runs it with the mutex released, and signals idle_ once the
 * queue has drained, which is what Wait() sleeps on. An exception stays in failure_ until a Wait()
 * collects it.
 */
#include "platform/render/render_thread.h"

#include <time.h>

#include <utility>

namespace Platform {

namespace {

double ThreadCpuMs() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_nsec * 1e-6;
}

}  // namespace

// thread_ is the last member declared, so the mutex, queue and flags exist before Loop() touches
// them.
RenderThread::RenderThread(std::function<void()> bind, std::function<void()> unbind)
    : thread_([this, b = std::move(bind), u = std::move(unbind)]() mutable { Loop(std::move(b), std::move(u)); }) {}

RenderThread::~RenderThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void RenderThread::Post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void RenderThread::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // busy_ covers the job already taken off the queue but still running. A job must not call Wait()
  // or Run() itself: it would wait for its own end.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void RenderThread::Run(std::function<void()> job) {
  Post(std::move(job));
  Wait();
}

double RenderThread::CpuMs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cpuMs_;
}

void RenderThread::Loop(std::function<void()> bind, std::function<void()> unbind) {
  const double start = ThreadCpuMs();
  const auto guarded = [this](const std::function<void()>& f) {
    try {
      if (f) f();
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      // The first failure is kept until collected; later jobs still run.
      if (!failure_) failure_ = std::current_exception();
    }
  };
  guarded(bind);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) break;  // stopping, with nothing left to run
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    guarded(job);
    lock.lock();
    busy_ = false;
    cpuMs_ = ThreadCpuMs() - start;
    if (jobs_.empty()) idle_.notify_all();
  }
  // guarded() locks mutex_ when its function throws, and std::mutex is not recursive.
  lock.unlock();
  guarded(unbind);
}

}  // namespace Platform
