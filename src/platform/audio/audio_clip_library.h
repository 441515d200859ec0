// AudioClipLibrary: the clips of one assets folder. Reads every recipe in <assets>/sounds/*.json
// (a file is one recipe named after the file, or {"template": {...}, "clips": {"name": {...}}}
// where each clip's keys override the template's), and synthesizes a clip the first time it is
// asked for, or ahead on a worker thread after Preload() so that playing a sound never stalls
// the frame. Clips stay in memory for the life of the process. Get() may be called from any
// thread.
// Depends on SoundSynth and AudioClip.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace Platform {

class AudioClipLibrary {
 public:
  explicit AudioClipLibrary(const std::string& soundsDir);
  ~AudioClipLibrary();
  AudioClipLibrary(const AudioClipLibrary&) = delete;
  AudioClipLibrary& operator=(const AudioClipLibrary&) = delete;

  // The library of an assets folder, shared by every world that uses the folder.
  static AudioClipLibrary& ForAssets(const std::string& assetsRoot);

  bool Has(const std::string& name) const { return recipes_.count(name) != 0; }
  std::vector<std::string> Names() const;
  // Synthesizes on first use (or waits for the worker that is at it). Null for an unknown
  // name or a bad recipe (logged once).
  const AudioClip* Get(const std::string& name);
  // Starts synthesizing every clip on a worker thread (once; later calls do nothing).
  void Preload();
  // Waits until the worker has made every clip (tests, benchmarks).
  void WaitForPreload();
  // How many clips are made so far.
  size_t ReadyCount() const;
  // The merged recipe text of a clip; empty when unknown.
  std::string RecipeText(const std::string& name) const;
  // Problems met while reading the recipe files (one line each); empty when all were good.
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  std::string dir_;
  std::map<std::string, std::string> recipes_;
  mutable std::mutex mutex_;
  std::condition_variable made_;
  std::set<std::string> busy_;  // being synthesized right now
  std::map<std::string, std::unique_ptr<AudioClip>> clips_;
  std::map<std::string, bool> failed_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::vector<std::string> errors_;
};

}  // namespace Platform
