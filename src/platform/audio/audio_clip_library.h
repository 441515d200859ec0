// AudioClipLibrary: the clips of one assets folder. Reads every recipe in <assets>/sounds/*.json
// (a file is one recipe named after the file, or {"template": {...}, "clips": {"name": {...}}}
// where each clip's keys override the template's), and synthesizes a clip the first time it is
// asked for. A world keeps one library of its assets folder in its AssetDatabase, read afresh by
// the next scene load after a recipe file changes.
// Depends on SoundSynth, AudioClip and core (AssetDatabase).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace Platform {

class AssetDatabase;

class AudioClipLibrary {
 public:
  explicit AudioClipLibrary(const std::string& soundsDir);

  // The library of the database's assets folder, kept in the database.
  static const AudioClipLibrary& Of(AssetDatabase& assets);

  bool Has(const std::string& name) const { return recipes_.count(name) != 0; }
  std::vector<std::string> Names() const;
  // Synthesizes on first use. Null for an unknown name or a bad recipe (logged once).
  // Synthesizing is filling a cache, not a change of the library: hence const.
  const AudioClip* Get(const std::string& name) const;
  // The merged recipe text of a clip; empty when unknown.
  std::string RecipeText(const std::string& name) const;
  // Problems met while reading the recipe files (one line each); empty when all were good.
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  std::string dir_;
  std::map<std::string, std::string> recipes_;
  mutable std::map<std::string, std::unique_ptr<AudioClip>> clips_;
  mutable std::map<std::string, bool> failed_;
  std::vector<std::string> errors_;
  std::vector<std::string> files_;  // the recipe files read, and the folder itself
};

}  // namespace Platform
