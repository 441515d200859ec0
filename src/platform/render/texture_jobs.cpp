/*
 * Builds textures on background threads and hands their pixels to a consumer. Start puts each new
 * name in both the job map and the queue, Work takes it from queued through running to done, and
 * Take or TakeFinished removes it. One mutex guards this state and is released while pixels are
 * being made; one condition variable signals both new work and finished jobs.
 */
#include "platform/render/texture_jobs.h"

#include <algorithm>

#include "platform/render/texture_library.h"

namespace Platform {

namespace {

// A few threads, each building one texture at a time: the game's own threads go on meanwhile.
int WorkerCount() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 3u)); }

}  // namespace

// Work not yet begun is dropped. A texture in progress is finished before its worker sees
// stopping_, and the joins keep the members alive until then.
TextureJobs::~TextureJobs() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  changed_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void TextureJobs::Start(const std::vector<std::string>& names) {
  size_t queued = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& name : names) {
      if (name.empty() || jobs_.count(name)) continue;
      jobs_.emplace(name, Job{});
      queue_.push_back(name);
      ++queued;
    }
    if (queued == 0) return;
    while (static_cast<int>(workers_.size()) < WorkerCount()) workers_.emplace_back([this] { Work(); });
  }
  changed_.notify_all();
}

void TextureJobs::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    const std::string name = queue_.front();
    queue_.pop_front();
    Job& job = jobs_[name];
    // From here on Take waits for this job instead of erasing it, which keeps the reference valid
    // while the lock is released.
    job.running = true;
    lock.unlock();
    Bitmap pixels;
    const bool ok = TextureLibrary::Generate(name, TextureLibrary::kSize, pixels, 1);
    lock.lock();
    // std::map keeps `job` where it is while others come and go.
    job.pixels = std::move(pixels);
    job.ok = ok;
    job.done = true;
    changed_.notify_all();
  }
}

bool TextureJobs::Take(const std::string& name, Bitmap& out) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto it = jobs_.find(name);
  if (it != jobs_.end() && !it->second.running) {
    // Only queued: building it here is sooner than waiting for a worker.
    queue_.erase(std::remove(queue_.begin(), queue_.end(), name), queue_.end());
    jobs_.erase(it);
    it = jobs_.end();
  }
  if (it == jobs_.end()) {
    // Generating without the lock lets the workers go on storing results.
    lock.unlock();
    return TextureLibrary::Generate(name, TextureLibrary::kSize, out);
  }
  changed_.wait(lock, [&] { return it->second.done; });
  const bool ok = it->second.ok;
  out = std::move(it->second.pixels);
  jobs_.erase(it);
  return ok;
}

void TextureJobs::TakeFinished(const std::function<void(const std::string&, Bitmap&)>& use) {
  std::vector<std::pair<std::string, Bitmap>> finished;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = jobs_.begin(); it != jobs_.end();) {
      if (!it->second.done) {
        ++it;
        continue;
      }
      // A failed job is forgotten without a call to use.
      if (it->second.ok) finished.emplace_back(it->first, std::move(it->second.pixels));
      it = jobs_.erase(it);
    }
  }
  // The callbacks run after the lock is released, so slow ones do not hold up the workers.
  for (auto& [name, pixels] : finished) use(name, pixels);
}

size_t TextureJobs::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.size();
}

}  // namespace Platform
