/*
 * Writes the new text to a flushed temporary file, then the backup, then renames over the path, in
 * that order, so a failure at an earlier step leaves the path as it was. WriteDurably serves both
 * the new text and the backup, and removes its own file when it fails.
 */
#include "level_tool/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace LevelTool {

namespace {

// Small chunks, so a stop half-way leaves a half-written temporary file and nothing else.
constexpr size_t kChunk = 64 * 1024;

// Reads errno, so it has to be called before close or unlink, which may change it.
std::string Reason(const std::string& what, const std::string& path) {
  return path + ": " + what + ": " + std::strerror(errno);
}

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/".
std::string Directory(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename itself is only durable once the directory entry is on disk.
void SyncDirectory(const std::string& path) {
  int fd = ::open(Directory(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool AtomicFile::WriteDurably(const std::string& path, const std::string& text, std::string& error,
                              const WriteProbe& probe) {
  // Truncation discards a temporary file left by an interrupted run.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Reason("cannot create", path);
    return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    // 150000 bytes go out as 65536, 65536 and 18928. Empty text skips the loop and still yields a
    // flushed, empty file.
    size_t n = std::min(kChunk, text.size() - done);
    ssize_t w = ::write(fd, text.data() + done, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      error = Reason("cannot write", path);
      ::close(fd);
      ::unlink(path.c_str());
      return false;
    }
    // write may accept fewer bytes than asked, so the count advances by what it reports.
    done += static_cast<size_t>(w);
    if (probe) probe(done);
  }
  // Flushed before the caller renames; otherwise a crash could leave the final name on incomplete
  // contents.
  if (::fsync(fd) != 0) {
    error = Reason("cannot flush to disk", path);
    ::close(fd);
    ::unlink(path.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    error = Reason("cannot close", path);
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

bool AtomicFile::Replace(const std::string& path, const std::string& text, bool keepBackup, std::string& error,
                         const WriteProbe& probe) {
  // Beside the target, so both are in one directory, as rename cannot cross file systems.
  const std::string temp = TempPath(path);
  if (!WriteDurably(temp, text, error, probe)) return false;
  if (keepBackup) {
    std::ifstream old(path, std::ios::binary);
    // A path that cannot be opened, as on a first save, gets no backup and the replacement goes
    // on.
    if (old) {
      std::ostringstream buf;
      buf << old.rdbuf();
      const std::string backup = BackupPath(path);
      const std::string backupTemp = TempPath(backup);
      if (!WriteDurably(backupTemp, buf.str(), error, {}) || std::rename(backupTemp.c_str(), backup.c_str()) != 0) {
        // A failed WriteDurably has already given its reason; this fills in one for the rename.
        if (error.empty()) error = Reason("cannot keep the backup", backup);
        ::unlink(backupTemp.c_str());
        ::unlink(temp.c_str());
        return false;
      }
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = Reason("cannot replace", path);
    ::unlink(temp.c_str());
    return false;
  }
  // The new text is already in place, so a failed directory sync does not change the result.
  SyncDirectory(path);
  return true;
}

}  // namespace LevelTool
