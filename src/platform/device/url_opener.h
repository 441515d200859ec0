// Url: opens an address in the desktop's browser. Never through a shell: the address is one
// element of the argument vector given to the opener (xdg-open), so quotes, `$(...)` and `;`
// in it are just characters. Only http, https and mailto addresses are opened; anything else
// (file:, javascript:, a leading '-' the opener would read as an option) is refused.
// The spawn step is injectable so tests can see the exact argument vector.
// Depends on the standard library and POSIX.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Platform {

class Url {
 public:
  // Starts the opener without waiting for it; false when the address is refused or the
  // opener could not be started.
  static bool Open(const std::string& url);
  static bool IsAllowed(const std::string& url);

  using SpawnFunction = std::function<bool(const std::vector<std::string>& argv)>;
  // Null restores the real spawn (fork + execvp, detached).
  static void SetSpawnFunction(SpawnFunction spawn);
  static bool SpawnDetached(const std::vector<std::string>& argv);
  static const char* OpenerProgram() { return "xdg-open"; }
};

}  // namespace Platform
