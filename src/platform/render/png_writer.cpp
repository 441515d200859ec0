#include "platform/render/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if __has_include(<stb/stb_image_write.h>)
#include <stb/stb_image_write.h>
#else
#include <stb_image_write.h>
#endif

namespace Platform {

bool PngWriter::Write(const Bitmap& b, const std::string& path, std::string& error) {
  if (b.width <= 0 || b.height <= 0 || b.rgba.size() != static_cast<size_t>(b.width) * b.height * 4) {
    error = "no image to write";
    return false;
  }
  const int stride = b.width * 4;
  // Start at the top row and step backwards, so the file is the right way up.
  const unsigned char* top = b.rgba.data() + static_cast<size_t>(b.height - 1) * static_cast<size_t>(stride);
  if (!stbi_write_png(path.c_str(), b.width, b.height, 4, top, -stride)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace Platform
