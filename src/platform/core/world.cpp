#include "platform/core/world.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/load_error.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"
#include "platform/core/script.h"

namespace Platform {

namespace {
thread_local World* g_currentWorld = nullptr;
}

World* World::Current() { return g_currentWorld; }

World::World(WorldOptions options)
    : options_(std::move(options)),
      assets_(options_.assetsDir.empty() ? AssetDatabase::DefaultRoot() : options_.assetsDir),
      settings_(std::make_unique<SettingsStore>(options_.settingsDir)),
      sequences_(time_) {
  if (options_.seeded) random_.Seed(options_.seed);
  previousCurrent_ = g_currentWorld;
  g_currentWorld = this;
  LoadAssetsProject();
  scene_ = std::make_unique<Scene>(*this, "");
}

World::~World() {
  for (auto& s : systems_) s->BeforeSceneUnload();
  sequences_.StopAll();
  scene_.reset();
  sequences_.StopAll();
  // Systems go last, newest first: components were unregistered when the scene went.
  while (!systems_.empty()) systems_.pop_back();
  if (g_currentWorld == this) g_currentWorld = previousCurrent_;
}

void World::LoadAssetsProject() {
  std::string path = assets_.PathOf("project.json");
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;  // Built-in layer names serve.
  // A broken project file is the fault of every scene that would load with wrong layers:
  // kept here, and each scene load refuses with it.
  auto text = JsonText::ReadFile(path);
  if (!text) {
    projectError_ = path + ": cannot be read";
    return;
  }
  try {
    nlohmann::json doc = JsonText::Parse(*text, path);
    if (!doc.is_object()) throw LoadError(path + ": expected an object {\"layers\": [...]}");
    for (auto& [key, v] : doc.items())
      if (key != "layers") throw LoadError(path + ": unknown key \"" + key + "\"");
    if (auto it = doc.find("layers"); it != doc.end()) {
      if (!it->is_array() || it->size() > 32) throw LoadError(path + ", layers: expected a list of at most 32 names");
      for (size_t i = 0; i < it->size(); ++i)
        if (!(*it)[i].is_string()) throw LoadError(path + ", layers[" + std::to_string(i) + "]: expected a name");
      for (size_t i = 0; i < it->size(); ++i) layers_.SetName(static_cast<int>(i), (*it)[i].get<std::string>());
    }
  } catch (const LoadError& e) {
    projectError_ = e.what();
    Log::Error(projectError_);
  }
}

void World::AddSystem(std::unique_ptr<System> system) {
  systems_.push_back(std::move(system));
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

bool World::LoadScene(const std::string& name) {
  World* prev = g_currentWorld;
  g_currentWorld = this;
  // The old scene goes first: its scripts and sequences must not see the new one.
  for (auto& s : systems_) s->BeforeSceneUnload();
  auto old = std::move(scene_);
  old.reset();
  auto next = std::make_unique<Scene>(*this, name);
  scene_ = std::move(next);
  bool ok = true;
  try {
    scene_->BeginBuild();
    SceneFile::LoadScene(*this, *scene_, assets_.ScenePath(name));
    scene_->EndBuild();
  } catch (const LoadError& err) {
    lastError_ = err.what();
    Log::Error(lastError_);
    // Never half-loaded: an empty scene stands instead.
    scene_ = std::make_unique<Scene>(*this, "");
    ok = false;
  }
  if (ok)
    for (auto& s : systems_) s->AfterSceneLoad();
  g_currentWorld = prev ? prev : this;
  return ok;
}

bool World::LoadSceneFromText(const std::string& text, const std::string& label) {
  World* prev = g_currentWorld;
  g_currentWorld = this;
  for (auto& s : systems_) s->BeforeSceneUnload();
  scene_.reset();
  scene_ = std::make_unique<Scene>(*this, label);
  bool ok = true;
  try {
    scene_->BeginBuild();
    SceneFile::LoadSceneFromText(*this, *scene_, text, label);
    scene_->EndBuild();
  } catch (const LoadError& err) {
    lastError_ = err.what();
    Log::Error(lastError_);
    scene_ = std::make_unique<Scene>(*this, "");
    ok = false;
  }
  if (ok)
    for (auto& s : systems_) s->AfterSceneLoad();
  g_currentWorld = prev ? prev : this;
  return ok;
}

void World::StartPendingScripts() {
  const auto& scripts = scene_->Scripts();
  // Index loop: Start may create scripts; those start on the next frame.
  size_t count = scripts.size();
  for (size_t i = 0; i < count && i < scripts.size(); ++i) {
    Script* s = scripts[i];
    if (s->started_ || !s->IsLive()) continue;
    s->started_ = true;
    if (s->Overrides(kHookStart)) s->Start();
  }
}

void World::UpdateScripts() {
  const auto& scripts = scene_->Scripts();
  size_t count = scripts.size();
  for (size_t i = 0; i < count && i < scripts.size(); ++i) {
    Script* s = scripts[i];
    if (!s->started_ || !s->IsLive() || !s->Overrides(kHookUpdate)) continue;
    s->Update();
  }
}

void World::Step(float unscaledDelta) {
  World* prev = g_currentWorld;
  g_currentWorld = this;
  time_.BeginFrame(unscaledDelta);

  for (auto& s : systems_) s->PollInput();

  StartPendingScripts();

  fixedAccumulator_ += time_.DeltaTime();
  // A long hitch must not turn into a spiral of catch-up steps.
  int steps = 0;
  const float fixed = time_.FixedDeltaTime();
  while (fixedAccumulator_ >= fixed - 1e-7 && steps < 16) {
    for (auto& s : systems_) s->FixedStep(fixed);
    fixedAccumulator_ -= fixed;
    ++steps;
  }
  if (steps == 16) fixedAccumulator_ = 0;

  UpdateScripts();
  sequences_.ResumeDue();

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateUpdate(time_.DeltaTime());
  if (!options_.headless)
    for (auto& s : systems_) s->Render();

  scene_->ProcessDestroys();
  if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    LoadScene(name);
  }
  // Whatever the frame stored reaches the disk once, here.
  settings_->Flush();
  g_currentWorld = prev ? prev : this;
}

}  // namespace Platform
