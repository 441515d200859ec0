#include "platform/core/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace Platform {

namespace fs = std::filesystem;

std::string SettingsStore::DefaultDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/house-escape";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/house-escape";
  return ".house-escape";
}

SettingsStore::SettingsStore(std::string dir) : dir_(std::move(dir)) {
  if (dir_.empty()) return;
  path_ = dir_ + "/settings.json";
  Load();
}

void SettingsStore::Load() {
  std::error_code ec;
  if (!fs::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  std::stringstream ss;
  if (in) ss << in.rdbuf();
  std::string problem;
  if (!in) {
    problem = "cannot be read";
  } else {
    auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      problem = "is not a valid settings file";
    } else {
      for (auto& [key, v] : doc.items()) {
        if (!v.is_object() || v.size() != 1) {
          problem = "has a bad entry \"" + key + "\"";
          break;
        }
        if (auto f = v.find("float"); f != v.end() && f->is_number()) {
          values_[key] = f->get<float>();
        } else if (auto s = v.find("string"); s != v.end() && s->is_string()) {
          values_[key] = s->get<std::string>();
        } else if (auto i = v.find("int"); i != v.end() && i->is_number_integer()) {
          values_[key] = i->get<int>();
        } else {
          problem = "has a bad entry \"" + key + "\"";
          break;
        }
      }
    }
  }
  if (problem.empty()) return;
  values_.clear();
  // Keep the bad file for whoever wants to look at it, and start from the defaults.
  std::string aside = path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  fs::rename(path_, aside, ec);
  lastError_ = path_ + " " + problem + "; moved aside to " + aside + ", using defaults";
  if (ec) lastError_ = path_ + " " + problem + "; using defaults";
  Log::Error(lastError_);
}

void SettingsStore::Save() {
  if (path_.empty()) return;
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [key, v] : values_) {
    if (auto* f = std::get_if<float>(&v)) doc[key] = {{"float", *f}};
    if (auto* s = std::get_if<std::string>(&v)) doc[key] = {{"string", *s}};
    if (auto* i = std::get_if<int>(&v)) doc[key] = {{"int", *i}};
  }
  std::string text = doc.dump(2) + "\n";
  std::error_code ec;
  fs::create_directories(dir_, ec);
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
  if (ok && ::fsync(fd) != 0) ok = false;
  if (fd >= 0) ::close(fd);
  // The old file stays whole until the new one is complete on disk.
  if (ok && ::rename(tmp.c_str(), path_.c_str()) != 0) ok = false;
  if (!ok) {
    lastError_ = "cannot write settings to " + path_ + ": " + std::strerror(errno);
    Log::Error(lastError_);
    ::unlink(tmp.c_str());
  }
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return defaultValue;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return defaultValue;
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return defaultValue;
}

bool SettingsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void SettingsStore::SetFloat(const std::string& key, float value) {
  values_[key] = value;
  Save();
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
  values_[key] = value;
  Save();
}

void SettingsStore::SetInt(const std::string& key, int value) {
  values_[key] = value;
  Save();
}

void SettingsStore::DeleteKey(const std::string& key) {
  if (values_.erase(key)) Save();
}

}  // namespace Platform
