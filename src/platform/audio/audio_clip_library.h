// AudioClipLibrary: the clips of one assets folder. Reads every recipe in <assets>/sounds/*.json
// (a file is one recipe named after the file, or {"template": {...}, "clips": {"name": {...}}}
// where each clip's keys override the template's), and synthesizes a clip the first time it is
// asked for, or ahead on a worker thread after Preload() so that playing a sound never stalls
// the frame. A world keeps one library of its assets folder in its AssetDatabase, read afresh by
// the next scene load after a recipe file changes. Get() may be called from any thread.
// Depends on SoundSynth, AudioClip and core (AssetDatabase).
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
#include "platform/core/load_error.h"

namespace Platform {

class AssetDatabase;

class AudioClipLibrary {
 public:
  explicit AudioClipLibrary(const std::string& soundsDir);
  ~AudioClipLibrary();
  AudioClipLibrary(const AudioClipLibrary&) = delete;
  AudioClipLibrary& operator=(const AudioClipLibrary&) = delete;

  // The library of the database's assets folder, kept in the database.
  static const AudioClipLibrary& Of(AssetDatabase& assets);

  bool Has(const std::string& name) const { return recipes_.count(name) != 0; }
  std::vector<std::string> Names() const;
  // Synthesizes on first use (or waits for the worker that is at it). Null for an unknown
  // name or a bad recipe (logged once). Synthesizing is filling a cache, not a change of the
  // library: hence const.
  const AudioClip* Get(const std::string& name) const;
  // Starts synthesizing every clip on a worker thread (once; later calls do nothing).
  void Preload() const;
  // Waits until the worker has made every clip (tests, benchmarks).
  void WaitForPreload() const;
  // How many clips are made so far.
  size_t ReadyCount() const;
  // The merged recipe text of a clip; empty when unknown.
  std::string RecipeText(const std::string& name) const;
  // Problems met while reading the recipe files, each placed at its file and clip; empty when
  // all were good.
  const std::vector<LoadError>& Errors() const { return errors_; }

 private:
  std::string dir_;
  std::map<std::string, std::string> recipes_;
  mutable std::mutex mutex_;
  mutable std::condition_variable made_;
  mutable std::set<std::string> busy_;  // being synthesized right now
  mutable std::map<std::string, std::unique_ptr<AudioClip>> clips_;
  mutable std::map<std::string, bool> failed_;
  mutable std::thread worker_;
  mutable std::atomic<bool> stop_{false};
  std::map<std::string, std::string> recipeFiles_;  // clip name to the file it came from
  std::vector<LoadError> errors_;
  std::vector<std::string> files_;  // the recipe files read, and the folder itself
};

}  // namespace Platform
