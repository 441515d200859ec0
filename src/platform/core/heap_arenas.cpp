#include "platform/core/heap_arenas.h"

// Any C library header defines __GLIBC__ (through <features.h>); without one the check below
// would always be false.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Platform {

void HeapArenas::UseOne() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace Platform
