/*
 * Checks that an allowed address reaches the opener program whole, with no shell in between, and
 * that other addresses are stopped before anything is started. The spawn function is process-wide:
 * a recorder replaces it for some tests, and those that start real processes first set it back to
 * null.
 */
#include "platform/device/url_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Platform::Url;

struct SpawnRecorder {
  std::vector<std::vector<std::string>> calls;
  SpawnRecorder() {
    // The lambda holds this object's address, so a recorder must not be copied or moved while
    // installed. Returning true makes Open report success though nothing was started.
    Url::SetSpawnFunction([this](const std::vector<std::string>& argv) {
      calls.push_back(argv);
      return true;
    });
  }
  ~SpawnRecorder() { Url::SetSpawnFunction(nullptr); }
};

TEST(UrlOpener, PassesTheAddressAsOneUntouchedArgument) {
  const std::string urls[] = {
      "https://example.com/games?a=1&b=2",
      "https://example.com/$(touch /tmp/hx_url_pwned)",
      "https://example.com/`id`;rm -rf ~ | cat 'x' \"y\"",
      "mailto:someone@example.com?subject=hi there",
  };
  for (const auto& url : urls) {
    SpawnRecorder rec;
    EXPECT_TRUE(Url::Open(url)) << url;
    ASSERT_EQ(rec.calls.size(), 1u) << url;
    // Exactly two arguments: a command line built as text would split at the space in "hi there".
    EXPECT_EQ(rec.calls[0], (std::vector<std::string>{"xdg-open", url}));
  }
}

TEST(UrlOpener, RefusesAddressesThatAreNotWebOrMail) {
  const std::string refused[] = {
      "", "file:///etc/passwd", "javascript:alert(1)", "--help", "-x https://example.com",
      "example.com", "https://example.com/\nsecond", std::string("https://a\0b", 11),
  };
  for (const auto& url : refused) {
    SpawnRecorder rec;
    EXPECT_FALSE(Url::Open(url)) << url;
    // The recorder would have returned true, so the refusal comes from the check ahead of the
    // spawn.
    EXPECT_TRUE(rec.calls.empty()) << url;
  }
  EXPECT_TRUE(Url::IsAllowed("HTTPS://EXAMPLE.COM"));
}

// The real spawn path against a stand-in opener on PATH: the opener must receive the address
// byte for byte, and nothing in it may be run.
TEST(UrlOpener, RealSpawnRunsNoShell) {
  const fs::path dir = fs::temp_directory_path() / ("hx_url_test_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path marker = dir / "pwned";
  const fs::path got = dir / "got";
  {
    std::ofstream script(dir / "xdg-open");
    // The rename makes the result appear complete, so a waiting reader never sees half an address.
    script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (dir / "got.tmp").string() << "'\nmv '"
           << (dir / "got.tmp").string() << "' '" << got.string() << "'\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

  const std::string url = "https://example.com/$(touch " + marker.string() + ");touch " +
                          marker.string() + "`touch " + marker.string() + "`";
  Url::SetSpawnFunction(nullptr);
  const bool started = Url::Open(url);
  // Restored before the assertion, which would otherwise leave the changed path to later tests.
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(started);

  // The opener runs detached; give it a moment to write what it saw.
  for (int i = 0; i < 500 && !fs::exists(got); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(got));
  std::ifstream in(got);
  std::stringstream seen;
  seen << in.rdbuf();
  EXPECT_EQ(seen.str(), url);
  EXPECT_FALSE(fs::exists(marker));
  fs::remove_all(dir);
}

TEST(UrlOpener, ReportsAnOpenerThatCannotStart) {
  Url::SetSpawnFunction(nullptr);
  EXPECT_FALSE(Url::SpawnDetached({"/nonexistent/hx-opener", "https://example.com"}));
  EXPECT_FALSE(Url::SpawnDetached({}));
  // A bare name is looked up on PATH.
  EXPECT_TRUE(Url::SpawnDetached({"true"}));
}

}  // namespace
