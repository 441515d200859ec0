/*
 * Gives each AssetKind a fixed lower-case word, returned as a string literal that stays valid for
 * the whole run.
 */
#include "platform/core/fields.h"

namespace Platform {

const char* AssetKindName(AssetKind k) {
  switch (k) {
    case AssetKind::AudioClip: return "clip";
    case AssetKind::Sprite: return "sprite";
    case AssetKind::Material: return "material";
    case AssetKind::Mesh: return "mesh";
    case AssetKind::Texture: return "texture";
    case AssetKind::Animator: return "animator";
    case AssetKind::Timeline: return "timeline";
    case AssetKind::Particle: return "particle";
    case AssetKind::Scene: return "scene";
    case AssetKind::Font: return "font";
  }
  // Reached only by a value outside the enumeration, such as one cast from an int.
  return "asset";
}

}  // namespace Platform
