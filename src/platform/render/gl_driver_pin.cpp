/*
 * Finds the loaded OpenGL driver libraries by name and marks them to stay in memory.
 */
#include "platform/render/gl_driver_pin.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace Platform {

void PinGlDriver() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        const char* n = info->dlpi_name;
        if (n && (std::strstr(n, "_dri.so") || std::strstr(n, "libgallium") || std::strstr(n, "libGLX_mesa") ||
                  std::strstr(n, "libEGL_mesa") || std::strstr(n, "libLLVM")))
          static_cast<std::vector<std::string>*>(data)->push_back(n);
        // Zero carries on to the next library; another value would end the walk.
        return 0;
      },
      &names);
  // NOLOAD opens only what is still loaded, and NODELETE outlasts the handle, which need not be
  // kept.
  for (const auto& n : names) dlopen(n.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace Platform
