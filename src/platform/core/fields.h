// Field declarations: each script, platform part and data asset lists its designer-set values
// once, in one Fields(FieldVisitor&) function; the same list serves loading, saving (dumps)
// and validation.
//   void Fields(FieldVisitor& v) override { v("speed", speed); v("target", target); }
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace Platform {

class Entity;
class Component;
class DataAsset;

// A set of the 32 collision layers.
struct LayerMask {
  uint32_t bits = 0;
  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t b) : bits(b) {}
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  static constexpr LayerMask All() { return LayerMask(0xffffffffu); }
  bool operator==(const LayerMask&) const = default;
};

// An object template (stored entity tree) under assets/templates, by name.
struct TemplateRef {
  std::string name;
  bool Valid() const { return !name.empty(); }
  bool operator==(const TemplateRef&) const = default;
};

// Kinds of named assets that modules resolve themselves.
enum class AssetKind { AudioClip, Sprite, Material, Mesh, Texture, Animator, Timeline, Particle, Scene, Font };
const char* AssetKindName(AssetKind k);

template <AssetKind K>
struct AssetName {
  std::string name;
  bool Valid() const { return !name.empty(); }
  bool operator==(const AssetName&) const = default;
  static constexpr AssetKind kKind = K;
};
using AudioClipName = AssetName<AssetKind::AudioClip>;
using SpriteName = AssetName<AssetKind::Sprite>;
using MaterialName = AssetName<AssetKind::Material>;
using MeshName = AssetName<AssetKind::Mesh>;
using TextureName = AssetName<AssetKind::Texture>;

enum class RefKind { Entity, Component, Asset };

// A type-erased view of one Ref<T> field.
struct RefSlot {
  RefKind kind;
  const std::type_info* type;
  void* ref;
  Object* (*get)(void* ref);
  // False when `target` is not of the field's type.
  bool (*set)(void* ref, Object* target);
  // True when `candidate` is of the field's type (component lookups on an entity).
  bool (*accepts)(Object* candidate);
};

template <class T>
RefSlot MakeRefSlot(Ref<T>& r) {
  RefKind kind = std::is_same_v<T, Entity> ? RefKind::Entity
                 : std::is_base_of_v<DataAsset, T> ? RefKind::Asset
                                                   : RefKind::Component;
  return RefSlot{kind, &typeid(T), &r,
                 [](void* p) -> Object* { return static_cast<Ref<T>*>(p)->Get(); },
                 [](void* p, Object* o) -> bool {
                   T* t = o ? dynamic_cast<T*>(o) : nullptr;
                   if (o && !t) return false;
                   static_cast<Ref<T>*>(p)->Reset(t);
                   return true;
                 },
                 [](Object* o) -> bool { return dynamic_cast<T*>(o) != nullptr; }};
}

class FieldVisitor;

// A type-erased view of one list field.
struct ListSlot {
  virtual ~ListSlot() = default;
  virtual size_t Size() const = 0;
  virtual void Resize(size_t n) = 0;
  virtual void VisitElement(size_t i, FieldVisitor& v, const char* name) = 0;
};

template <class T>
struct ListSlotOf;

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) { t.Fields(v); };

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Visit(const char* name, bool& v) = 0;
  virtual void Visit(const char* name, int& v) = 0;
  virtual void Visit(const char* name, float& v) = 0;
  virtual void Visit(const char* name, std::string& v) = 0;
  virtual void Visit(const char* name, Vec2& v) = 0;
  virtual void Visit(const char* name, Vec3& v) = 0;
  virtual void Visit(const char* name, Quat& v) = 0;
  virtual void Visit(const char* name, Color& v) = 0;
  virtual void Visit(const char* name, LayerMask& v) = 0;
  virtual void Visit(const char* name, TemplateRef& v) = 0;
  virtual void VisitAssetName(const char* name, std::string& v, AssetKind kind) = 0;
  virtual void VisitRef(const char* name, const RefSlot& slot) = 0;
  virtual void VisitList(const char* name, ListSlot& list) = 0;
  // A nested plain struct with its own Fields(); false to skip it.
  virtual bool BeginStruct(const char* name) = 0;
  virtual void EndStruct() = 0;
  // A check that needs the whole file read (every reference set): `check` returns what is
  // wrong, empty when all is well. Readers run it at the end and fail with the field's place.
  virtual void VisitCheck(const char* name, std::function<std::string()> check) {
    (void)name;
    (void)check;
  }

  // A value read for `name` is not acceptable; readers throw with the place, others ignore it.
  virtual void Refuse(const char* /*name*/, const std::string& /*what*/) {}
  // `name` must not be given here (another field replaces it); readers throw with `why` when it
  // is, writers write nothing for it.
  virtual void Forbid(const char* /*name*/, const std::string& /*why*/) {}

  // A named choice kept as its name: a name not in `allowed` is refused with the list.
  //   v.Choice("area", area, {"walkable", "obstacle", "notWalkable"});
  void Choice(const char* name, std::string& value, std::initializer_list<const char*> allowed) {
    Visit(name, value);
    std::string list;
    for (const char* a : allowed) {
      if (value == a) return;
      list += (list.empty() ? "\"" : ", \"") + std::string(a) + "\"";
    }
    Refuse(name, "unknown value \"" + value + "\" (expected one of " + list + ")");
  }
  // An enumeration stored by name: v.Choice("fillMethod", method_, {{"none", Fill::None}, ...}).
  template <class E>
  void Choice(const char* name, E& value, std::initializer_list<std::pair<const char*, E>> names) {
    std::string text;
    for (const auto& [n, e] : names)
      if (e == value) text = n;
    Visit(name, text);
    std::string list;
    for (const auto& [n, e] : names) {
      if (text == n) {
        value = e;
        return;
      }
      list += (list.empty() ? "\"" : ", \"") + std::string(n) + "\"";
    }
    Refuse(name, "unknown value \"" + text + "\" (expected one of " + list + ")");
  }

  template <class T>
  void operator()(const char* name, T& value) {
    if constexpr (std::is_enum_v<T>) {
      int i = static_cast<int>(value);
      Visit(name, i);
      value = static_cast<T>(i);
    } else if constexpr (requires { T::kKind; value.name; }) {
      VisitAssetName(name, value.name, T::kKind);
    } else if constexpr (requires { value.Get(); value.Reset(); }) {
      VisitRef(name, MakeRefSlot(value));
    } else if constexpr (requires { typename T::value_type; value.resize(0); } &&
                         !std::is_same_v<T, std::string>) {
      ListSlotOf<typename T::value_type> slot(value);
      VisitList(name, slot);
    } else if constexpr (HasFields<T>) {
      if (BeginStruct(name)) {
        value.Fields(*this);
        EndStruct();
      }
    } else {
      Visit(name, value);
    }
  }
};

template <class T>
struct ListSlotOf final : ListSlot {
  std::vector<T>& vec;
  explicit ListSlotOf(std::vector<T>& v) : vec(v) {}
  size_t Size() const override { return vec.size(); }
  void Resize(size_t n) override { vec.resize(n); }
  void VisitElement(size_t i, FieldVisitor& v, const char* name) override {
    if constexpr (std::is_same_v<T, bool>) {
      bool b = vec[i];
      v(name, b);
      vec[i] = b;
    } else {
      v(name, vec[i]);
    }
  }
};

}  // namespace Platform
