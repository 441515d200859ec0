// World: the frame loop and everything that outlives a scene (time, random generator, settings,
// the device, data assets and asset caches, systems). Nothing of it is global: two worlds in one
// process share only the asset files they read, and code reaches its world through the
// component or system at hand. One frame, in this order:
//   1. poll input (systems)
//   2. Start of every live script that has not started (Awake has already run: when a scene
//      has been created whole, or at once for a clone, an added component or a first activation)
//   3. fixed steps of 0.02 s scaled time, as many as time owes: physics, then contact events
//   4. Update of every live script, in creation order
//   5. resume timed sequences whose wait is over
//   6. late systems, by Order(): tweens, animators, timelines, particles, navigation agents,
//      audio, then the UI (layout, and pointer events hit-tested against what was on screen)
//   7. render (windowed runs)
//   8. deferred destroys; a requested scene load replaces the scene here
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/asset_database.h"
#include "platform/core/device.h"
#include "platform/core/layer_table.h"
#include "platform/core/load_error.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/sequence_scheduler.h"
#include "platform/core/settings_store.h"
#include "platform/core/system.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"

namespace Platform {

struct WorldOptions {
  std::string assetsDir;    // empty: AssetDatabase::DefaultRoot()
  std::string settingsDir;  // empty: keep settings in memory
  bool seeded = false;
  uint64_t seed = 0;
  bool headless = true;
  DeviceOptions device;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Scene& GetScene() { return *scene_; }
  const Scene& GetScene() const { return *scene_; }
  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  Random& GetRandom() { return random_; }
  SettingsStore& Settings() { return *settings_; }
  AssetDatabase& Assets() { return assets_; }
  const AssetDatabase& Assets() const { return assets_; }
  SequenceScheduler& Sequences() { return sequences_; }
  const SequenceScheduler& Sequences() const { return sequences_; }
  LayerTable& Layers() { return layers_; }
  const LayerTable& Layers() const { return layers_; }
  Device& GetDevice() { return device_; }
  const Device& GetDevice() const { return device_; }
  TypeRegistry& Types() { return TypeRegistry::Global(); }
  const WorldOptions& Options() const { return options_; }
  bool Headless() const { return options_.headless; }

  // Replaces the scene now (start-up, tests). The new scene is read and checked whole before
  // the old one goes; when the file is bad the old scene stays as it was and goes on running,
  // and the function returns false with the message (file, line, entity, field) in LastError(),
  // logged once.
  bool LoadScene(const std::string& name);
  bool LoadSceneFromText(const std::string& text, const std::string& label);
  // Replaces the scene at the end of the current frame.
  void RequestSceneLoad(const std::string& name) { pendingScene_ = name; }
  const std::string& PendingSceneLoad() const { return pendingScene_; }
  const std::string& LastError() const { return lastError_; }
  // What is wrong with assets/project.json; empty when it is fine or absent.
  // Null when it is fine or absent; placed in project.json, never in a scene.
  const LoadError* ProjectError() const { return projectError_ ? &*projectError_ : nullptr; }

  // One frame with `unscaledDelta` seconds of real time.
  void Step(float unscaledDelta);

  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  template <class T>
  T& GetOrAddSystem() {
    if (T* s = GetSystem<T>()) return *s;
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    AddSystem(std::move(owned));
    return ref;
  }
  // Systems are final classes: found by their exact type.
  template <class T>
  T* GetSystem() const {
    auto it = systemsByType_.find(std::type_index(typeid(T)));
    return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
  }
  void AddSystem(std::unique_ptr<System> system);
  const std::vector<std::unique_ptr<System>>& Systems() const { return systems_; }

 private:
  void StartPendingScripts();
  void UpdateScripts();
  void LoadAssetsProject();
  // Both loads end here; `label` names the text in errors.
  bool ReplaceScene(const std::string& sceneName, const std::string& text, const std::string& label);
  // Keeps and logs the error of a load that did not happen; false.
  bool Refuse(std::string error);

  WorldOptions options_;
  Time time_;
  Random random_;
  Device device_;
  AssetDatabase assets_;
  LayerTable layers_;
  std::unique_ptr<SettingsStore> settings_;
  SequenceScheduler sequences_;
  std::vector<std::unique_ptr<System>> systems_;
  std::unordered_map<std::type_index, System*> systemsByType_;
  std::unique_ptr<Scene> scene_;
  std::string pendingScene_;
  std::string lastError_;
  std::optional<LoadError> projectError_;
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;
};

}  // namespace Platform
