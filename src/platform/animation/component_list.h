// ComponentList: the live components one animation system steps, in the order they became
// live. Removal while the list is being walked leaves a hole that is closed afterwards, so a
// hook that disables a component (an animation event, say) is safe. Standard library only.
#pragma once

#include <algorithm>
#include <vector>

namespace Platform {

template <class T>
class ComponentList {
 public:
  void Add(T* c) {
    if (std::find(items_.begin(), items_.end(), c) == items_.end()) items_.push_back(c);
  }
  void Remove(T* c) {
    auto it = std::find(items_.begin(), items_.end(), c);
    if (it == items_.end()) return;
    if (walking_ > 0) {
      *it = nullptr;
      holes_ = true;
    } else {
      items_.erase(it);
    }
  }
  // Calls `fn` on every item, including those added during the walk.
  template <class Fn>
  void ForEach(Fn&& fn) {
    ++walking_;
    for (size_t i = 0; i < items_.size(); ++i)
      if (T* c = items_[i]) fn(c);
    if (--walking_ == 0 && holes_) {
      items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
      holes_ = false;
    }
  }
  const std::vector<T*>& Items() const { return items_; }
  void Clear() { items_.clear(); }

 private:
  std::vector<T*> items_;
  int walking_ = 0;
  bool holes_ = false;
};

}  // namespace Platform
