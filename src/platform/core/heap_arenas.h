// HeapArenas: how the C library's allocator shares its heap between threads.
#pragma once

namespace Platform {

class HeapArenas {
 public:
  // One heap for every thread: the clip worker's and the rasterizer's threads would each keep
  // an arena of their own, with its free memory resident (about 5 MB at the peak). Call once at
  // start, before any thread is made. Does nothing where the C library has no such setting.
  static void UseOne();
};

}  // namespace Platform
