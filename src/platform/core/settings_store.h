// SettingsStore: named float and string values that survive restarts, in one small JSON file
// in the user's data folder. Every change is written at once, atomically (temp file, fsync,
// rename), so a crash mid-write never loses what was stored before. A corrupt file is reported
// once, moved aside, and the defaults are used.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace Platform {

class SettingsStore {
 public:
  // `dir` empty: keep values in memory only (tests that do not care).
  explicit SettingsStore(std::string dir = "");

  // $XDG_DATA_HOME/house-escape, else ~/.local/share/house-escape.
  static std::string DefaultDirectory();

  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  int GetInt(const std::string& key, int defaultValue = 0) const;
  bool HasKey(const std::string& key) const;
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void DeleteKey(const std::string& key);

  const std::string& FilePath() const { return path_; }
  // The message of the last load or save problem; empty when there was none.
  const std::string& LastError() const { return lastError_; }

 private:
  void Load();
  void Save();
  using Value = std::variant<float, std::string, int>;
  std::string dir_;
  std::string path_;
  std::map<std::string, Value> values_;
  std::string lastError_;
};

}  // namespace Platform
