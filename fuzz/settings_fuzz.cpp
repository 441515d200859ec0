// The settings file: whatever is in it, the store starts, keeps what is valid and saves.
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_world.h"
#include "platform/core/settings_store.h"

namespace {

const std::string& Dir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/hx_fuzz_settings_XXXXXX";
    const char* d = mkdtemp(tmpl);
    return std::string(d ? d : "/tmp");
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLog();
  const std::string path = Dir() + "/settings.json";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  {
    Platform::SettingsStore store(Dir());
    store.GetFloat("MouseSensitivity", 1.0f);
    store.GetString("GameMod", "Easy");
    store.SetFloat("MouseSensitivity", 2.5f);
    store.SetInt("Level", 3);
  }
  // Moved-aside copies would pile up: start each run from an empty folder.
  if (DIR* d = ::opendir(Dir().c_str())) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') ::unlink((Dir() + "/" + e->d_name).c_str());
    ::closedir(d);
  }
  return 0;
}
