// One heap for every thread: threads started after UseOne() allocate from the main heap
// instead of each reserving an arena of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/heap_arenas.h"

namespace {

// The C library's extra heaps, from this process's mappings: each is a 64 MiB-aligned span of
// 64 MiB, read-write at its start and reserved (no access) for the rest.
int ArenaHeaps() {
  struct Map {
    uint64_t from, to;
    std::string perms, path;
  };
  std::vector<Map> maps;
  std::ifstream in("/proc/self/maps");
  for (std::string line; std::getline(in, line);) {
    std::istringstream ss(line);
    std::string range, perms, offset, dev, inode, path;
    ss >> range >> perms >> offset >> dev >> inode >> path;
    const size_t dash = range.find('-');
    maps.push_back({std::stoull(range.substr(0, dash), nullptr, 16), std::stoull(range.substr(dash + 1), nullptr, 16),
                    perms, path});
  }
  constexpr uint64_t kHeap = 64ull << 20;
  int heaps = 0;
  for (size_t i = 0; i + 1 < maps.size(); ++i) {
    const Map& a = maps[i];
    const Map& b = maps[i + 1];
    if (a.from % kHeap == 0 && a.perms == "rw-p" && a.path.empty() && b.from == a.to && b.perms == "---p" &&
        b.path.empty() && b.to == a.from + kHeap)
      ++heaps;
  }
  return heaps;
}

TEST(HeapArenasTest, ThreadsStartedAfterwardsShareTheMainHeap) {
  if (!std::ifstream("/proc/self/maps")) GTEST_SKIP() << "no /proc/self/maps to read the heaps from";
  Platform::HeapArenas::UseOne();
  const int before = ArenaHeaps();
  constexpr int kThreads = 4;
  std::latch allocated(kThreads), counted(1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      std::vector<void*> blocks;
      for (int i = 0; i < 16; ++i) blocks.push_back(std::malloc(4096));
      allocated.count_down();
      counted.wait();
      for (void* p : blocks) std::free(p);
    });
  allocated.wait();
  const int during = ArenaHeaps();
  counted.count_down();
  for (auto& t : threads) t.join();
  EXPECT_EQ(during, before) << "each new thread reserved a heap of its own";
}

}  // namespace
