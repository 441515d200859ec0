#include "platform/core/world.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/load_error.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"
#include "platform/core/script.h"

namespace Platform {

World::World(WorldOptions options)
    : options_(std::move(options)),
      device_(options_.device),
      assets_(options_.assetsDir.empty() ? AssetDatabase::DefaultRoot() : options_.assetsDir),
      settings_(std::make_unique<SettingsStore>(options_.settingsDir)),
      sequences_(time_) {
  if (options_.seeded) random_.Seed(options_.seed);
  LoadAssetsProject();
  scene_ = std::make_unique<Scene>(*this, "");
}

World::~World() {
  for (auto& s : systems_) s->BeforeSceneUnload();
  sequences_.StopAll();
  scene_->TearDown();
  scene_.reset();
  sequences_.StopAll();
  // Systems go last, newest first: components were unregistered when the scene went.
  systemsByType_.clear();
  while (!systems_.empty()) systems_.pop_back();
}

void World::LoadAssetsProject() {
  std::string path = assets_.PathOf("project.json");
  std::ifstream in(path);
  if (!in) return;  // Built-in layer names serve.
  std::stringstream ss;
  ss << in.rdbuf();
  auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error(path + ": not valid JSON; using the built-in layer names");
    return;
  }
  if (auto it = doc.find("layers"); it != doc.end() && it->is_array()) {
    for (size_t i = 0; i < it->size() && i < 32; ++i)
      if ((*it)[i].is_string()) layers_.SetName(static_cast<int>(i), (*it)[i].get<std::string>());
  }
}

void World::AddSystem(std::unique_ptr<System> system) {
  System& ref = *system;
  systemsByType_[std::type_index(typeid(ref))] = &ref;
  systems_.push_back(std::move(system));
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

bool World::LoadScene(const std::string& name) { return ReplaceScene(name, assets_.ScenePath(name), "", ""); }

bool World::LoadSceneFromText(const std::string& text, const std::string& label) {
  return ReplaceScene(label, "", text, label);
}

bool World::ReplaceScene(const std::string& sceneName, const std::string& path, const std::string& text,
                         const std::string& label) {
  // Files edited since the last load are read afresh.
  assets_.Revalidate();
  // The new scene is built whole while the old one still stands; no hook runs while building,
  // so the old scene's scripts never see the new one, and a bad file leaves nothing behind.
  auto next = std::make_unique<Scene>(*this, sceneName);
  try {
    next->BeginBuild();
    if (path.empty()) SceneFile::LoadSceneFromText(*this, *next, text, label);
    else SceneFile::LoadScene(*this, *next, path);
  } catch (const LoadError& err) {
    lastError_ = err.what();
    Log::Error(lastError_);
    return false;
  }
  lastError_.clear();
  for (auto& s : systems_) s->BeforeSceneUnload();
  // The old scene says goodbye while it is still the world's scene.
  scene_->TearDown();
  scene_ = std::move(next);
  scene_->EndBuild();
  for (auto& s : systems_) s->AfterSceneLoad();
  return true;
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
}

}  // namespace Platform
