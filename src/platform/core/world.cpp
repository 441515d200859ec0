#include "platform/core/world.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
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
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;  // Built-in layer names serve.
  // A broken project file is the fault of every scene that would load with wrong layers:
  // kept here, and each scene load refuses with it.
  auto text = JsonText::ReadFile(path);
  if (!text) {
    projectError_ = LoadError(path + ": cannot be read", LoadPlace{path, 0, 0, 0, ""});
    return;
  }
  try {
    nlohmann::json doc = JsonText::Parse(*text, path);
    auto fail = [&](const std::string& field, const std::string& what) {
      throw LoadError(path + (field.empty() ? "" : ", " + field) + ": " + what, LoadPlace{path, 0, 0, 0, field});
    };
    if (!doc.is_object()) fail("", "expected an object {\"layers\": [...]}");
    for (auto& [key, v] : doc.items())
      if (key != "layers") throw LoadError(path + ": unknown key \"" + key + "\"", LoadPlace{path, 0, 0, 0, key});
    if (auto it = doc.find("layers"); it != doc.end()) {
      if (!it->is_array() || it->size() > 32) fail("layers", "expected a list of at most 32 names");
      for (size_t i = 0; i < it->size(); ++i)
        if (!(*it)[i].is_string()) fail("layers[" + std::to_string(i) + "]", "expected a name");
      for (size_t i = 0; i < it->size(); ++i) layers_.SetName(static_cast<int>(i), (*it)[i].get<std::string>());
    }
  } catch (const LoadError& e) {
    projectError_ = e;
    Log::Error(e.what());
  }
}

void World::AddSystem(std::unique_ptr<System> system) {
  System& ref = *system;
  systemsByType_[std::type_index(typeid(ref))] = &ref;
  systems_.push_back(std::move(system));
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

bool World::LoadScene(const std::string& name) {
  const std::string path = assets_.ScenePath(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) return Refuse(path + ": cannot be read (missing file?)");
  std::stringstream ss;
  ss << in.rdbuf();
  return ReplaceScene(name, ss.str(), path);
}

bool World::LoadSceneFromText(const std::string& text, const std::string& label) { return ReplaceScene(label, text, label); }

bool World::Refuse(std::string error) {
  lastError_ = std::move(error);
  Log::Error(lastError_);
  return false;
}

namespace {

size_t LineAt(const std::string& text, size_t offset) {
  return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Offset of `"key"` followed by a colon at or after `from`; npos when there is none.
size_t FindKey(const std::string& text, const std::string& key, size_t from) {
  const std::string quoted = "\"" + key + "\"";
  for (size_t at = text.find(quoted, from); at != std::string::npos; at = text.find(quoted, at + 1)) {
    size_t after = at + quoted.size();
    while (after < text.size() && std::isspace(static_cast<unsigned char>(text[after]))) ++after;
    if (after < text.size() && text[after] == ':') return at;
  }
  return std::string::npos;
}

// "file, entity 12 (Door), Door.speed: ..." becomes "file:LINE, entity 12 ..." with the line of
// the field in the file (or of the entity, when the field is not written there). Messages that
// already carry a line (malformed JSON) or name no entity stay as they are.
std::string WithLine(const std::string& message, const std::string& text, const std::string& label) {
  const std::string entityMark = label + ", entity ";
  if (message.rfind(entityMark, 0) != 0) return message;
  size_t digits = entityMark.size(), end = digits;
  while (end < message.size() && std::isdigit(static_cast<unsigned char>(message[end]))) ++end;
  if (end == digits) return message;
  const std::string id = message.substr(digits, end - digits);
  size_t entity = std::string::npos;
  for (size_t at = FindKey(text, "id", 0); at != std::string::npos; at = FindKey(text, "id", at + 1)) {
    size_t v = text.find(':', at) + 1;
    while (v < text.size() && std::isspace(static_cast<unsigned char>(text[v]))) ++v;
    if (text.compare(v, id.size(), id) == 0 && (v + id.size() >= text.size() || !std::isdigit(static_cast<unsigned char>(text[v + id.size()])))) {
      entity = at;
      break;
    }
  }
  if (entity == std::string::npos) return message;
  size_t where = entity;
  // The field: the last name of the place, before the message's own text.
  const size_t colon = message.find(": ", end);
  const size_t comma = message.rfind(", ", colon);
  if (colon != std::string::npos && comma != std::string::npos && comma >= end) {
    std::string field = message.substr(comma + 2, colon - comma - 2);
    if (size_t dot = field.rfind('.'); dot != std::string::npos) field = field.substr(dot + 1);
    if (size_t bracket = field.find('['); bracket != std::string::npos) field = field.substr(0, bracket);
    const size_t next = FindKey(text, "id", entity + 1);
    const size_t at = field.empty() ? std::string::npos : FindKey(text, field, entity);
    if (at != std::string::npos && (next == std::string::npos || at < next)) where = at;
  }
  return label + ":" + std::to_string(LineAt(text, where)) + message.substr(label.size());
}

}  // namespace

bool World::ReplaceScene(const std::string& sceneName, const std::string& text, const std::string& label) {
  for (auto& sys : systems_) sys->BeforeSceneBuild();
  // Files edited since the last load are read afresh.
  assets_.Revalidate();
  // The new scene is built whole while the old one still stands; no hook runs while building,
  // so the old scene's scripts never see the new one, and a bad file leaves nothing behind.
  auto next = std::make_unique<Scene>(*this, sceneName);
  try {
    next->BeginBuild();
    SceneFile::LoadSceneFromText(*this, *next, text, label);
  } catch (const LoadError& err) {
    return Refuse(WithLine(err.what(), text, label));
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
  // Whatever the frame stored reaches the disk once, here.
  settings_->Flush();
}

}  // namespace Platform
