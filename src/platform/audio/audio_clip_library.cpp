#include "platform/audio/audio_clip_library.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/audio/sound_synth.h"
#include "platform/core/asset_database.h"
#include "platform/core/json_text.h"
#include "platform/core/load_error.h"
#include "platform/core/log.h"

namespace Platform {

namespace {
using Json = nlohmann::json;
}

AudioClipLibrary::AudioClipLibrary(const std::string& soundsDir) : dir_(soundsDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  // Directory order is not stable; later files must not win by accident.
  std::sort(files.begin(), files.end());
  // A file added or removed changes the folder's modification time.
  files_.push_back(dir_);
  for (const auto& path : files) files_.push_back(path.string());
  for (const auto& path : files) {
    const std::string where = path.string();
    auto fail = [&](const std::string& field, const std::string& what) {
      errors_.emplace_back(where + ": " + what, LoadPlace{where, 0, 0, 0, field});
    };
    Json doc;
    try {
      auto text = JsonText::ReadFile(where);
      if (!text) throw LoadError(where + ": cannot be read", LoadPlace{where, 0, 0, 0, ""});
      doc = JsonText::Parse(*text, where);
    } catch (const LoadError& e) {
      errors_.push_back(e);
      continue;
    }
    if (!doc.is_object()) {
      fail("", "not a JSON object");
      continue;
    }
    auto add = [&](const std::string& name, const Json& recipe) {
      if (recipes_.count(name)) {
        fail(name, "clip \"" + name + "\" is defined twice");
        return;
      }
      const std::string text = recipe.dump();
      // Values are checked now: a broken recipe is a fault of the game's start, not of the
      // moment the sound first plays.
      try {
        SoundSynth::Check(text, where, name);
      } catch (const LoadError& e) {
        errors_.push_back(e);
        return;
      }
      recipes_[name] = text;
      recipeFiles_[name] = where;
    };
    if (auto clips = doc.find("clips"); clips != doc.end()) {
      if (!clips->is_object()) {
        fail("clips", "\"clips\" is not an object");
        continue;
      }
      Json tmpl = doc.value("template", Json::object());
      for (auto& [name, c] : clips->items()) {
        if (!c.is_object()) {
          fail(name, "clip \"" + name + "\" is not an object");
          continue;
        }
        Json merged = tmpl;
        for (auto& [k, v] : c.items()) merged[k] = v;
        add(name, merged);
      }
    } else {
      add(path.stem().string(), doc);
    }
  }
  for (const auto& e : errors_) Log::Error(std::string("sounds: ") + e.what());
}

const AudioClipLibrary& AudioClipLibrary::Of(AssetDatabase& assets) {
  const std::string dir = assets.PathOf("sounds");
  if (const auto* lib = assets.Find<AudioClipLibrary>(dir)) return *lib;
  auto lib = std::make_unique<AudioClipLibrary>(dir);
  std::vector<std::string> files = lib->files_;
  return assets.Store(dir, std::move(lib), files);
}

AudioClipLibrary::~AudioClipLibrary() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

void AudioClipLibrary::Preload() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (worker_.joinable() || recipes_.empty()) return;
  std::vector<std::string> names;
  for (const auto& [name, _] : recipes_) names.push_back(name);
  worker_ = std::thread([this, names = std::move(names)] {
    for (const auto& name : names) {
      if (stop_) return;
      Get(name);
    }
  });
}

void AudioClipLibrary::WaitForPreload() const {
  if (worker_.joinable()) worker_.join();
}

size_t AudioClipLibrary::ReadyCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clips_.size();
}

std::vector<std::string> AudioClipLibrary::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : recipes_) out.push_back(name);
  return out;
}

std::string AudioClipLibrary::RecipeText(const std::string& name) const {
  auto it = recipes_.find(name);
  return it == recipes_.end() ? std::string() : it->second;
}

namespace {

struct RenderedClip {
  // Shared with every AudioClip of this recipe: the samples exist once in the process.
  std::shared_ptr<const std::vector<int16_t>> pcm;
  bool loop = false;
};

// Synthesis is a pure function of the recipe text, so its results are kept by that text for
// the whole process: a world still owns its clips, but a test that makes hundreds of worlds
// (or a level reload) does not synthesize the same rain twice. Never freed: a clip worker may
// still run while statics are torn down at exit.
std::shared_ptr<const RenderedClip> Rendered(const std::string& recipe, const std::string& file, const std::string& clipName,
                                             std::string& error) {
  static auto* mutex = new std::mutex;
  static auto* done = new std::map<std::string, std::shared_ptr<const RenderedClip>>;
  {
    std::lock_guard<std::mutex> lock(*mutex);
    if (auto it = done->find(recipe); it != done->end()) return it->second;
  }
  SynthOutput out;
  try {
    SoundSynth::Render(recipe, out, file, clipName);
  } catch (const LoadError& e) {
    error = e.what();
    return nullptr;
  }
  auto pcm = std::make_shared<std::vector<int16_t>>(out.samples.size());
  for (size_t i = 0; i < pcm->size(); ++i)
    (*pcm)[i] = static_cast<int16_t>(std::lround(std::clamp(out.samples[i], -1.0f, 1.0f) * 32767.0f));
  auto clip = std::make_shared<RenderedClip>();
  clip->pcm = std::move(pcm);
  clip->loop = out.loop;
  std::lock_guard<std::mutex> lock(*mutex);
  return done->emplace(recipe, std::move(clip)).first->second;
}

}  // namespace

const AudioClip* AudioClipLibrary::Get(const std::string& name) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // Another thread making this clip: wait for it rather than make it twice.
  made_.wait(lock, [&] { return busy_.count(name) == 0; });
  if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
  if (failed_.count(name)) return nullptr;
  auto recipe = recipes_.find(name);
  if (recipe == recipes_.end()) {
    failed_[name] = true;
    Log::Error("sounds: no clip named \"" + name + "\"");
    return nullptr;
  }
  busy_.insert(name);
  const std::string text = recipe->second;
  const std::string file = recipeFiles_.at(name);
  lock.unlock();
  std::string error;
  std::shared_ptr<const RenderedClip> rendered = Rendered(text, file, name, error);
  lock.lock();
  busy_.erase(name);
  made_.notify_all();
  if (!rendered) {
    failed_[name] = true;
    Log::Error("sounds: " + error);
    return nullptr;
  }
  auto clip = std::make_unique<AudioClip>(name, SoundSynth::kSampleRate, rendered->pcm, rendered->loop);
  const AudioClip* raw = clip.get();
  clips_[name] = std::move(clip);
  return raw;
}

}  // namespace Platform
