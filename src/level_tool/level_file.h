// LevelFile: a scene file opened for level preparation. Its entities and scripts are built
// exactly as the game loads them, but no script ever wakes or starts, so nothing a script does
// at run time ends up in the file. Text() is the scene in the scene-file format, as a dump
// writes it minus what only a running game has (world poses, data assets, sequences).
#pragma once

#include <memory>
#include <string>

namespace Platform {
class Scene;
class World;
}  // namespace Platform

namespace LevelTool {

class LevelFile {
 public:
  ~LevelFile();
  // Null, with the loader's message (file, entity, field) in `error`, when the file is bad.
  static std::unique_ptr<LevelFile> Open(Platform::World& world, const std::string& path, std::string& error);

  Platform::Scene& GetScene() { return *scene_; }
  const std::string& Path() const { return path_; }
  const std::string& OriginalText() const { return original_; }
  std::string Text() const;

 private:
  LevelFile(Platform::World& world, std::string path) : world_(world), path_(std::move(path)) {}
  Platform::World& world_;
  std::string path_;
  std::string original_;
  std::string sceneName_;
  std::unique_ptr<Platform::Scene> scene_;
};

}  // namespace LevelTool
