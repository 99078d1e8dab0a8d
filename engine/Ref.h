#pragma once
// Weak handles to scene objects and components. A handle reads as null once
// its target has been destroyed, so nothing keeps a dangling pointer across
// frames. Copying a handle is cheap (one shared counter).
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

class Object;
class Component;

// Shared by a target and every handle to it; flipped when the target dies.
struct Life {
  bool alive = true;
};

namespace detail {
std::shared_ptr<Life> LifeOfObject(const Object* o);
std::shared_ptr<Life> LifeOfComponent(const Component* c);
// For interface types: finds the component behind the pointer, if any.
std::shared_ptr<Life> LifeOfPolymorphic(const void* mostDerived, bool isComponent);
const std::shared_ptr<Life>& ImmortalLife();

template <typename T>
std::shared_ptr<Life> LifeOf(T* p) {
  if (!p) return nullptr;
  if constexpr (std::is_base_of_v<Object, T>) {
    return LifeOfObject(p);
  } else if constexpr (std::is_base_of_v<Component, T>) {
    return LifeOfComponent(p);
  } else if constexpr (std::is_polymorphic_v<T>) {
    if (auto* c = dynamic_cast<const Component*>(p)) return LifeOfComponent(c);
    if (auto* o = dynamic_cast<const Object*>(p)) return LifeOfObject(o);
    return ImmortalLife();
  } else {
    return ImmortalLife();
  }
}
}  // namespace detail

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(detail::LifeOf(p)) {}
  template <typename U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : ptr_(other.unsafe_ptr()), life_(other.life()) {}

  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  bool alive() const { return get() != nullptr; }
  // True for a handle that was set and whose target is gone.
  bool destroyed() const { return ptr_ != nullptr && !(life_ && life_->alive); }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  template <typename U>
  bool operator==(const Ref<U>& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

  // The stored pointer whether or not it is alive; only for identity checks.
  T* unsafe_ptr() const { return ptr_; }
  const std::shared_ptr<Life>& life() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Life> life_;
};

}  // namespace engine
