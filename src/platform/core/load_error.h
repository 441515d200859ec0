// LoadError: bad data in a scene, template, data asset or settings file, with the place.
#pragma once

#include <stdexcept>
#include <string>

namespace Platform {

class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Platform
