// SystemInfo: the device's memory size in megabytes (from /proc/meminfo, else sysconf), with
// an override the app sets from --memory-mb to behave like a small phone.
// Depends on the standard library and POSIX.
#pragma once

#include <string>

namespace Platform {

class SystemInfo {
 public:
  static int MemoryMb();
  // <= 0 clears the override.
  static void SetMemoryOverrideMb(int mb) { overrideMb_ = mb; }
  // Reads "MemTotal: N kB" from a meminfo-format file; -1 when it is missing or unreadable.
  static int ReadMeminfoMb(const std::string& path);

 private:
  static inline int overrideMb_ = 0;
};

}  // namespace Platform
