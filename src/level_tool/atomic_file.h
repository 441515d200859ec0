// AtomicFile: replaces a file so that, whenever the process stops, the path holds either the
// whole old text or the whole new one: the new text goes to a temporary file beside it, is
// flushed to disk, the old file is copied to PATH.bak (the same way), and the temporary file
// is renamed over the path.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace LevelTool {

class AtomicFile {
 public:
  // Called after each chunk written to a temporary file, with the bytes written so far (tests
  // stop the process there).
  using WriteProbe = std::function<void(size_t bytesWritten)>;

  // False with the reason in `error`; the path is then untouched.
  static bool Replace(const std::string& path, const std::string& text, bool keepBackup, std::string& error,
                      const WriteProbe& probe = {});
  static std::string BackupPath(const std::string& path) { return path + ".bak"; }
  static std::string TempPath(const std::string& path) { return path + ".tmp"; }

 private:
  static bool WriteDurably(const std::string& path, const std::string& text, std::string& error,
                           const WriteProbe& probe);
};

}  // namespace LevelTool
