/*
 * Checks an address and passes it to the opener program as a single argument. Open refuses a bad
 * address before it builds the argument vector, then calls the injected spawn function if there is
 * one and SpawnDetached otherwise. That function is shared by the whole process.
 */
#include "platform/device/url_opener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/core/log.h"

namespace Platform {

namespace {

Url::SpawnFunction& Spawner() {
  static Url::SpawnFunction spawn;
  return spawn;
}

std::string LowerScheme(const std::string& url) {
  std::string out;
  for (char c : url) {
    if (c == ':') return out;
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return {};
}

}  // namespace

bool Url::IsAllowed(const std::string& url) {
  if (url.empty() || url.size() > 4096) return false;
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
  // refused as control characters.
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  const std::string scheme = LowerScheme(url);
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

void Url::SetSpawnFunction(SpawnFunction spawn) { Spawner() = std::move(spawn); }

bool Url::SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers borrow from argv's strings, and execvp needs the null that ends the list.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The grandchild reports a failed exec through this pipe; a successful exec closes it
  // (close-on-exec), so the read below ends as soon as the opener is running.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  // Double fork so the opener is reparented to init and never left as a zombie.
  pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    close(report[0]);
    pid_t grandchild = fork();
    if (grandchild == 0) {
      int devnull = open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
      }
      execvp(args[0], args.data());
      const int err = errno;
      ssize_t ignored = write(report[1], &err, sizeof err);
      (void)ignored;
      _exit(127);
    }
    // _exit rather than exit, so the forked copy neither runs the parent's exit handlers nor
    // flushes its buffered output a second time.
    _exit(grandchild < 0 ? 1 : 0);
  }
  // The parent has to drop its own write end, or the read below would never see the end of the
  // pipe.
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int execError = 0;
  ssize_t got;
  do {
    got = read(report[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  // Both tests are needed: a failed second fork also closes the pipe with nothing written, and
  // only the exit status 1 tells it from a successful exec.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

bool Url::Open(const std::string& url) {
  if (!IsAllowed(url)) {
    Log::Warning("url: refused to open an address that is not http, https or mailto");
    return false;
  }
  const std::vector<std::string> argv{OpenerProgram(), url};
  if (Spawner()) return Spawner()(argv);
  return SpawnDetached(argv);
}

}  // namespace Platform
