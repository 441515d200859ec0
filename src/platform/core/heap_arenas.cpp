#include "platform/core/heap_arenas.h"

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
