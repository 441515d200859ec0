// What the UI's setters call when they change something the layout draws, so UiSystem lays
// out again only after a change (see UiSystem::LayoutCount).
#pragma once

namespace Platform {

class Component;

// The next frame lays out the UI of `c`'s world again.
void MarkUiChanged(const Component& c);

// Sets `field` and marks the UI changed, unless it already holds `value`.
template <class T>
void SetUiField(const Component& c, T& field, const T& value) {
  if (field == value) return;
  field = value;
  MarkUiChanged(c);
}

}  // namespace Platform
