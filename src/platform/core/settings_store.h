// SettingsStore: named float and string values that survive restarts, in one small JSON file
// in the user's data folder. Changes are written once at the end of the frame they happen in
// (the World calls Flush) and when the store goes, atomically (temp file, fsync, rename, fsync
// of the folder), so a slider dragged every frame costs one write a frame and a crash mid-write
// never loses what was stored before. A bad
// entry is dropped and reported, the others kept; a file that is not JSON is moved aside under a
// fresh name; an unreadable or non-regular file is left alone. Keys are read without allocating.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace Platform {

class SettingsStore {
 public:
  // `dir` empty: keep values in memory only (tests that do not care).
  explicit SettingsStore(std::string dir = "");
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // $XDG_DATA_HOME/house-escape, else ~/.local/share/house-escape.
  static std::string DefaultDirectory();

  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, const std::string& defaultValue = "") const;
  int GetInt(std::string_view key, int defaultValue = 0) const;
  bool HasKey(std::string_view key) const;
  // False (nothing stored) for an infinity or NaN.
  bool SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, const std::string& value);
  void SetInt(std::string_view key, int value);
  void DeleteKey(std::string_view key);
  // Writes the file when something changed since the last write.
  void Flush();

  const std::string& FilePath() const { return path_; }
  // The message of the last load or save problem; empty when there was none.
  const std::string& LastError() const { return lastError_; }

 private:
  using Value = std::variant<float, std::string, int>;
  void Load();
  void Save();
  void Put(std::string_view key, Value value);
  void MoveAside(const std::string& problem);
  void Report(const std::string& message);
  std::string dir_;
  std::string path_;
  std::map<std::string, Value, std::less<>> values_;
  std::string lastError_;
  bool writeFailed_ = false;
  bool dirty_ = false;
  bool keepOffDisk_ = false;  // the file is there but could not be read: never overwrite it
};

}  // namespace Platform
