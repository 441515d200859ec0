/*
 * Finds the memory size from three sources in turn: a positive override on the Device, the
 * MemTotal line, then page count times page size. The override is asked on each call, while the
 * measured figure is kept for the life of the process.
 */
#include "platform/device/system_info.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace Platform {

int SystemInfo::ReadMeminfoMb(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    long long kb = 0;
    if (std::sscanf(line.c_str(), "MemTotal: %lld kB", &kb) == 1 && kb > 0)
      return static_cast<int>(kb / 1024);
  }
  return -1;
}

int SystemInfo::MemoryMb(const Device& device) {
  if (device.MemoryOverrideMb() > 0) return device.MemoryOverrideMb();
  return MeasuredMemoryMb();
}

int SystemInfo::MeasuredMemoryMb() {
  // The lambda runs on the first call only; 0 is kept when neither source gives a size.
  static const int measured = [] {
    int mb = ReadMeminfoMb("/proc/meminfo");
    if (mb > 0) return mb;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    // Widened before multiplying, since the byte count can exceed a 32-bit long.
    if (pages > 0 && pageSize > 0)
      return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
    return 0;
  }();
  return measured;
}

}  // namespace Platform
