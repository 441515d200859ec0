/*
 * Loads the font faces from their normal directory and measures real text, then rebuilds a scratch
 * directory for each way the regular face is missing or broken and expects a fresh atlas to refuse
 * it with the file's path and the reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/ui/font_atlas.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

TEST(FontAtlas, LoadsTheFacesAndRefusesAMissingOrBrokenFileByName) {
  FontAtlas good;
  std::string error;
  ASSERT_TRUE(good.Load(FontAtlas::DefaultDirectory(), error)) << error;
  EXPECT_GT(good.MeasureText("Escape", false, 20), 0.0f);
  EXPECT_GT(good.MeasureText("Escape", true, 20), good.MeasureText("Esc", true, 20));
  const FontAtlas::Glyph* g = good.GetGlyph(false, 24, 'E');
  ASSERT_NE(g, nullptr);
  EXPECT_GT(g->w * g->h, 0);

  // The process id keeps test runs that overlap in time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("hx_font_atlas_" + std::to_string(::getpid()));
  struct Case {
    const char* what;
    bool present;
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"missing", false, "", "cannot be read"},
      {"empty", true, "", "not a TrueType font"},
      {"too short for a header", true, std::string("\x00\x01", 2), "not a TrueType font"},
      {"not a font", true, "this is a text file, long enough to pass for a header", "not a TrueType font"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The bold face is a good one, so the regular face alone can make the load fail.
    fs::copy_file(fs::path(FontAtlas::DefaultDirectory()) / "DejaVuSans-Bold.ttf", dir / "DejaVuSans-Bold.ttf");
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before Load reads it.
    if (c.present) std::ofstream(dir / "DejaVuSans.ttf", std::ios::binary) << c.bytes;
    FontAtlas atlas;
    error.clear();
    EXPECT_FALSE(atlas.Load(dir.string(), error));
    EXPECT_NE(error.find((dir / "DejaVuSans.ttf").string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_FALSE(atlas.Ready());
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace Platform
