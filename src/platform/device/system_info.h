// SystemInfo: the device's memory size in megabytes (from /proc/meminfo, else sysconf), unless
// the world's Device carries an override (--memory-mb, to behave like a small phone).
// Depends on core (Device) and POSIX.
#pragma once

#include <string>

#include "platform/core/device.h"

namespace Platform {

class SystemInfo {
 public:
  static int MemoryMb(const Device& device);
  // What the operating system reports (read once; the machine does not change under us).
  static int MeasuredMemoryMb();
  // Reads "MemTotal: N kB" from a meminfo-format file; -1 when it is missing or unreadable.
  static int ReadMeminfoMb(const std::string& path);
};

}  // namespace Platform
