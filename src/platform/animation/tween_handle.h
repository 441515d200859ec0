// TweenHandle: a weak handle to one running tween. It outlives the tween (and the world)
// safely: once the tween ends or its system goes, IsActive() is false and Kill() does nothing.
// Depends on core only.
#pragma once

#include <cstdint>
#include <memory>

namespace Platform {

class TweenSystem;

class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(std::weak_ptr<TweenSystem*> system, uint64_t id) : system_(std::move(system)), id_(id) {}

  bool IsActive() const;
  // Ends the tween where it stands; the target keeps the value last written.
  void Kill();
  uint64_t Id() const { return id_; }

 private:
  std::weak_ptr<TweenSystem*> system_;
  uint64_t id_ = 0;
};

}  // namespace Platform
