// A script may read a setting every frame: reading by a literal key allocates nothing, even for
// keys longer than a short string holds in place.
#include <gtest/gtest.h>

#include "support/allocation_counter.h"

#include "platform/core/settings_store.h"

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
