// TextureJobs: builds generated textures (TextureLibrary) on a few worker threads ahead of
// their first draw. A scene's textures are then made while the window opens and the shaders
// compile, and one first seen in the middle of a game costs its upload, not its making.
// The render system queues a scene's textures when it has loaded; the GL renderer takes the
// pixels, uploads them and lets them go.
// Depends on core (Bitmap).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/bitmap.h"

namespace Platform {

class TextureJobs {
 public:
  TextureJobs() = default;
  // Waits for the textures being built (each takes milliseconds).
  ~TextureJobs();
  TextureJobs(const TextureJobs&) = delete;
  TextureJobs& operator=(const TextureJobs&) = delete;

  // Queues the names not queued already (unknown ones too: they fail when taken).
  void Start(const std::vector<std::string>& names);
  // `name`'s pixels: waits for its job if it is being built, builds it here if it is only
  // queued or not queued at all. False for a name TextureLibrary does not know. Take and
  // TakeFinished are called from one thread (the GL one).
  bool Take(const std::string& name, Bitmap& out);
  // Hands over every texture built so far and not taken, and forgets it.
  void TakeFinished(const std::function<void(const std::string& name, Bitmap& pixels)>& use);
  // Queued or being built or built and not taken.
  size_t Pending() const;

 private:
  struct Job {
    bool running = false;
    bool done = false;
    bool ok = false;
    Bitmap pixels;
  };
  void Work();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, Job> jobs_;
  std::deque<std::string> queue_;  // not started yet, oldest first
  std::vector<std::thread> workers_;
  bool stopping_ = false;
};

}  // namespace Platform
