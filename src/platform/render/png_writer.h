// PngWriter: writes a Bitmap (rows bottom to top) as a PNG file, top row first as PNG wants.
// Depends on core; stb_image_write in the source only.
#pragma once

#include <string>

#include "platform/core/bitmap.h"

namespace Platform {

class PngWriter {
 public:
  static bool Write(const Bitmap& bitmap, const std::string& path, std::string& error);
};

}  // namespace Platform
