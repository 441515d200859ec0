/*
 * Keeps typed key-value settings in memory and mirrors them to settings.json in one folder. The
 * constructor loads the file, setters change only the map and mark it dirty, and Flush, which the
 * destructor also calls, writes the whole map through a temporary file and a rename. Each entry is
 * stored as an object whose single member names the type, so a value comes back with the type it
 * was saved with. Read and write failures are reported through the log and lastError_, and the
 * getters fall back to the caller's default.
 */
#include "platform/core/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/load_error.h"
#include "platform/core/log.h"

namespace Platform {

namespace fs = std::filesystem;

// A variable that is set but empty counts as unset. With neither variable usable, the folder is
// relative to the working directory.
std::string SettingsStore::DefaultDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/house-escape";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/house-escape";
  return ".house-escape";
}

SettingsStore::SettingsStore(std::string dir) : dir_(std::move(dir)) {
  // An empty folder leaves path_ empty, which makes Save return early: the store then lives in
  // memory only.
  if (dir_.empty()) return;
  path_ = dir_ + "/settings.json";
  // A temporary file left by a run killed mid-save is never the real file.
  ::unlink((path_ + ".tmp").c_str());
  Load();
}

void SettingsStore::Load() {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    // A missing file is the normal first run: nothing is reported and a later Save may create it.
    // Any other failure also blocks saving for this run.
    if (errno != ENOENT) {
      keepOffDisk_ = true;
      Report(path_ + ": cannot be inspected (" + std::strerror(errno) + "); using defaults for this run");
    }
    return;
  }
  // A FIFO or device would block or never end: refuse it unread. Neither it nor a file that
  // cannot be read is the player's lost data to overwrite: this run keeps its values in memory.
  if (!S_ISREG(st.st_mode)) {
    keepOffDisk_ = true;
    Report(path_ + " is not a regular file; using defaults for this run");
    return;
  }
  // The path may have changed since stat, so the type is checked again on the open descriptor.
  // O_NONBLOCK keeps the open from hanging if a FIFO has taken the file's place.
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    keepOffDisk_ = true;
    Report(path_ + ": cannot be read (" + std::strerror(errno) + "); using defaults for this run");
    return;
  }
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      Report(path_ + ": cannot be read (" + std::strerror(errno) + "); using defaults");
      return;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  std::string problem;
  nlohmann::json doc;
  try {
    doc = JsonText::Parse(text, path_);
  } catch (const LoadError& e) {
    problem = e.what();
  }
  // Valid JSON of another shape, such as an array, is handled like a parse error. The order
  // matters: after a failed parse doc is still null, and the parser's message should be kept.
  if (problem.empty() && !doc.is_object()) problem = path_ + " is not a settings object";
  if (!problem.empty()) {
    MoveAside(problem);
    return;
  }
  // One bad entry costs only itself; every valid one is kept.
  std::vector<std::string> bad;
  for (auto& [key, v] : doc.items()) {
    // Exactly one member is required, so {"float": 1, "int": 1} is dropped as ambiguous.
    bool ok = v.is_object() && v.size() == 1;
    float f = 0;
    if (ok && v.contains("float") && JsonText::ToFloat(v["float"], f)) {
      values_[key] = f;
    } else if (ok && v.contains("string") && v["string"].is_string()) {
      values_[key] = v["string"].get<std::string>();
    } else if (ok && v.contains("int") && v["int"].is_number_integer() && !v["int"].is_number_unsigned() &&
               v["int"].get<int64_t>() >= std::numeric_limits<int>::min() &&
               v["int"].get<int64_t>() <= std::numeric_limits<int>::max()) {
      values_[key] = static_cast<int>(v["int"].get<int64_t>());
    } else if (ok && v.contains("int") && v["int"].is_number_unsigned() &&
               v["int"].get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())) {
      // The parser stores whole numbers without a minus sign as unsigned, so 5 arrives here and -5
      // in the branch above. 2147483648 does not fit an int and is listed as bad.
      values_[key] = static_cast<int>(v["int"].get<uint64_t>());
    } else {
      bad.push_back(key);
    }
  }
  if (!bad.empty()) {
    std::string list;
    // Keys a and b come out as "a", "b".
    for (auto& k : bad) list += (list.empty() ? "\"" : ", \"") + k + "\"";
    Report(path_ + ": dropped bad entries " + list + " (each is {\"float\": finite number}, {\"string\": text} or {\"int\": whole number}); kept the rest");
  }
}

void SettingsStore::MoveAside(const std::string& problem) {
  // Keep the bad file for whoever wants to look at it, under a name no earlier one has.
  std::string base = path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string aside = base;
  // A name counts as free only when access fails with ENOENT; any other outcome tries the next
  // suffix: base, base-1, base-2, up to base-1000. The cap ends the search when no name can be
  // shown to be free.
  for (int n = 1; ::access(aside.c_str(), F_OK) == 0 || errno != ENOENT; ++n) {
    if (n > 1000) {
      Report(problem + "; using defaults (not moved aside)");
      return;
    }
    aside = base + "-" + std::to_string(n);
  }
  // link + unlink never replaces an existing file, unlike rename.
  if (::link(path_.c_str(), aside.c_str()) == 0) {
    ::unlink(path_.c_str());
    Report(problem + "; moved aside to " + aside + ", using defaults");
  } else {
    Report(problem + "; using defaults (not moved aside: " + std::strerror(errno) + ")");
  }
}

void SettingsStore::Report(const std::string& message) {
  lastError_ = message;
  Log::Error(message);
}

// Rewrites the complete file each time. Does nothing for a memory-only store, or when Load found
// something at the path that must not be replaced.
void SettingsStore::Save() {
  if (path_.empty() || keepOffDisk_) return;
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [key, v] : values_) {
    // At most one of these three tests matches, as a variant holds one type at a time. A float 0.5
    // under "volume" becomes "volume": {"float": 0.5}.
    if (auto* f = std::get_if<float>(&v)) doc[key] = {{"float", *f}};
    if (auto* s = std::get_if<std::string>(&v)) doc[key] = {{"string", *s}};
    if (auto* i = std::get_if<int>(&v)) doc[key] = {{"int", *i}};
  }
  std::string text = doc.dump(2) + "\n";
  std::error_code ec;
  // The error code is not examined: if the folder could not be made, opening the temporary file
  // fails and that is reported.
  fs::create_directories(dir_, ec);
  // Kept in the same folder as the real file because rename works only within one filesystem.
  std::string tmp = path_ + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  size_t written = 0;
  while (ok && written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else written += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename does, or a power cut could leave the new name
  // pointing at an incomplete file.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (fd >= 0) ::close(fd);
  // The old file stays whole until the new one is complete on disk.
  if (ok && ::rename(tmp.c_str(), path_.c_str()) != 0) ok = false;
  if (ok) {
    // The rename itself survives a power cut only once the folder is on disk.
    int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
    // A success re-arms the report, so a later failure is announced again.
    writeFailed_ = false;
    return;
  }
  // Saved before unlink, which may overwrite errno.
  int err = errno;
  ::unlink(tmp.c_str());
  // A read-only folder or a full disk: said once, the values live on in memory.
  if (writeFailed_) return;
  writeFailed_ = true;
  Report("cannot write settings to " + path_ + ": " + std::strerror(err) + "; values are kept for this run only");
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  // A stored int is readable as a float, so SetInt with 3 gives 3.0f here. The reverse does not
  // hold: GetInt returns its default for a stored float.
  if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return defaultValue;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return defaultValue;
}

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// Replaces any earlier value, even one of another type, and marks the store dirty even when the
// value is unchanged.
void SettingsStore::Put(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) values_.emplace(std::string(key), std::move(value));
  else it->second = std::move(value);
  dirty_ = true;
}

bool SettingsStore::SetFloat(std::string_view key, float value) {
  // An infinity or NaN cannot be written as JSON: refuse it and keep what was stored.
  if (!std::isfinite(value)) {
    Report("settings: \"" + std::string(key) + "\" refused a value that is not a finite number");
    return false;
  }
  Put(key, value);
  return true;
}

void SettingsStore::SetString(std::string_view key, const std::string& value) { Put(key, value); }

void SettingsStore::SetInt(std::string_view key, int value) { Put(key, value); }

void SettingsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  // Deleting an absent key leaves the store clean, so it causes no write.
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void SettingsStore::Flush() {
  if (!dirty_) return;
  // Cleared whether or not the write succeeds: after a failure, Flush does not write again until
  // another Put or a successful DeleteKey.
  dirty_ = false;
  Save();
}

SettingsStore::~SettingsStore() { Flush(); }

}  // namespace Platform
