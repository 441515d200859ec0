// LoadError: bad data in a scene, template, data asset, settings or input file, with the place.
// what() is the whole message ("file:line:column, entity 12 (Door), Door.speed: ..."); Place()
// holds the same place in parts for tools and tests (0 or empty where not known).
#pragma once

#include <stdexcept>
#include <string>

namespace Platform {

struct LoadPlace {
  std::string file;
  int line = 0;
  int column = 0;
  int entityId = 0;
  std::string field;
};

class LoadError : public std::runtime_error {
 public:
  explicit LoadError(const std::string& message) : std::runtime_error(message) {}
  LoadError(const std::string& message, LoadPlace place) : std::runtime_error(message), place_(std::move(place)) {}
  const LoadPlace& Place() const { return place_; }

 private:
  LoadPlace place_;
};

}  // namespace Platform
