// AudioClipLibrary: the clips of one assets folder. Reads every recipe in <assets>/sounds/*.json
// (a file is one recipe named after the file, or {"template": {...}, "clips": {"name": {...}}}
// where each clip's keys override the template's), and synthesizes a clip the first time it is
// asked for. Clips stay in memory for the life of the process.
// Depends on SoundSynth and AudioClip.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace Platform {

class AudioClipLibrary {
 public:
  explicit AudioClipLibrary(const std::string& soundsDir);

  // The library of an assets folder, shared by every world that uses the folder.
  static AudioClipLibrary& ForAssets(const std::string& assetsRoot);

  bool Has(const std::string& name) const { return recipes_.count(name) != 0; }
  std::vector<std::string> Names() const;
  // Synthesizes on first use. Null for an unknown name or a bad recipe (logged once).
  const AudioClip* Get(const std::string& name);
  // The merged recipe text of a clip; empty when unknown.
  std::string RecipeText(const std::string& name) const;
  // Problems met while reading the recipe files (one line each); empty when all were good.
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  std::string dir_;
  std::map<std::string, std::string> recipes_;
  std::map<std::string, std::unique_ptr<AudioClip>> clips_;
  std::map<std::string, bool> failed_;
  std::vector<std::string> errors_;
};

}  // namespace Platform
