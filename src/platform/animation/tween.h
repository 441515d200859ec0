// Tween: the game's way to animate a value over a duration of scaled game time with the one
// default easing (ease-out quad). Targets: the alpha of an image or label colour, world and
// local position (or only the local y), local rotation to Euler angles along the shortest
// path, scale, the anchored position of a UI rectangle, a look-at turn, and a position shake.
// Tweens stall while the time scale is 0; a duration of 0 applies on the next update; several
// tweens on one target run side by side, the later started writing last; a tween ends when its
// target is destroyed. Each call returns at once; values are written in the late update.
// Depends on core (Entity, Component, tween_targets.h) and TweenSystem.
#pragma once

#include "platform/animation/tween_handle.h"
#include "platform/core/math.h"

namespace Platform {

class Entity;
class Component;

class Tween {
 public:
  // `colorTarget` must implement ColorTarget (Image, TextLabel); only the alpha changes.
  static TweenHandle Fade(Component* colorTarget, float toAlpha, float duration);
  static TweenHandle Move(Entity* target, Vec3 worldPosition, float duration, bool snapping = false);
  static TweenHandle MoveLocal(Entity* target, Vec3 localPosition, float duration, bool snapping = false);
  // Only the local y; x and z stay free for others to change meanwhile.
  static TweenHandle MoveLocalY(Entity* target, float localY, float duration, bool snapping = false);
  // Local rotation to the Euler angles (degrees), along the shortest path.
  static TweenHandle RotateLocal(Entity* target, Vec3 euler, float duration);
  static TweenHandle Scale(Entity* target, Vec3 localScale, float duration);
  static TweenHandle Scale(Entity* target, float uniformScale, float duration);
  // `anchoredTarget` must implement AnchoredTarget (RectTransform).
  static TweenHandle AnchorPos(Component* anchoredTarget, Vec2 anchoredPosition, float duration, bool snapping = false);
  // Turns the entity (world rotation) until its forward faces `worldPoint`, world up as up.
  // The end rotation is fixed when the tween starts.
  static TweenHandle LookAt(Entity* target, Vec3 worldPoint, float duration);
  // Shakes the local position around where it stood at the start and puts it back at the end.
  // `vibrato`: direction changes per second; `randomness` (0..180 degrees): how far each
  // direction strays from the reverse of the previous one; `fadeOut`: the strength dies down.
  static TweenHandle ShakePosition(Entity* target, float duration, Vec3 strength, int vibrato = 10,
                                   float randomness = 90, bool snapping = false, bool fadeOut = true);
  static TweenHandle ShakePosition(Entity* target, float duration, float strength, int vibrato = 10,
                                   float randomness = 90, bool snapping = false, bool fadeOut = true) {
    return ShakePosition(target, duration, Vec3{strength, strength, strength}, vibrato, randomness, snapping, fadeOut);
  }

  // The default easing: ease-out quad, t in [0, 1].
  static float Ease(float t) { return t * (2.0f - t); }
};

}  // namespace Platform
