// Object: the base of everything a Ref<T> can point at (entities, components, data assets).
// Each object owns a liveness token; links hold the token, never the object, so a link to a
// destroyed object reads as empty instead of dangling.
#pragma once

#include <memory>
#include <string>

namespace Platform {

class Object;

// Shared between an object and every link to it. `target` is cleared when the object dies.
struct LivenessToken {
  Object* target = nullptr;
};

class Object {
 public:
  Object() : token_(std::make_shared<LivenessToken>(LivenessToken{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { token_->target = nullptr; }

  const std::shared_ptr<LivenessToken>& Token() const { return token_; }
  // Clears the token early: the object is logically gone although its memory lives on until
  // the end of the frame.
  void MarkDead() { token_->target = nullptr; }
  bool IsAlive() const { return token_->target != nullptr; }

 private:
  std::shared_ptr<LivenessToken> token_;
};

}  // namespace Platform
