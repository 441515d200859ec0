// Ref<T>: a non-owning link to an Object that becomes null when the target is destroyed.
//   if (!s_Input) s_Input = scene.FindFirst<Cross_Input>();
#pragma once

#include <memory>
#include <type_traits>

#include "platform/core/object.h"

namespace Platform {

// Holds a shared pointer to the target's liveness token and asks it for the object on each access,
// so a link never keeps its target alive, and one null test covers both an unset link and a dead
// target.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) { Reset(other.Get()); }

  void Reset(T* target = nullptr) {
    if (target) {
      token_ = static_cast<const Object*>(target)->Token();
    } else {
      token_.reset();
    }
  }
  Ref& operator=(T* target) { Reset(target); return *this; }
  Ref& operator=(std::nullptr_t) { Reset(); return *this; }

  T* Get() const {
    if (!token_ || !token_->target) return nullptr;
    // The cast relies on Reset having taken the token from a T. A null link never gets this far,
    // and it must not be dereferenced with operator*.
    return static_cast<T*>(token_->target);
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  std::shared_ptr<LivenessToken> token_;
};

}  // namespace Platform
