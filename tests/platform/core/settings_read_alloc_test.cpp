// A script may read a setting every frame: reading by a literal key allocates nothing, even for
// keys longer than a short string holds in place.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "platform/core/settings_store.h"

namespace {
std::atomic<long> g_allocations{0};
}

// The sanitizers bring their own allocator; counting is for the plain build.
#if !defined(__SANITIZE_ADDRESS__)
#define HX_COUNT_ALLOCATIONS 1
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

TEST(SettingsRead, ReadingALongKeyDoesNotAllocate) {
#if !defined(HX_COUNT_ALLOCATIONS)
  GTEST_SKIP() << "allocation counting needs the plain allocator";
#endif
  Platform::SettingsStore s;
  s.SetFloat("MouseSensitivityHorizontal", 2.5f);
  s.SetInt("HighestUnlockedChapter", 3);
  float f = 0;
  int i = 0;
  bool has = false;
  long before = g_allocations.load();
  for (int n = 0; n < 100; ++n) {
    f += s.GetFloat("MouseSensitivityHorizontal", 1);
    i += s.GetInt("HighestUnlockedChapter");
    has = s.HasKey("SomeKeyThatIsNotThereAtAll");
  }
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_FLOAT_EQ(f, 250.0f);
  EXPECT_EQ(i, 300);
  EXPECT_FALSE(has);
}

}  // namespace
