#pragma once
// Ref<T>: a handle to a scene object, a component or a transform that tests
// false once its target has been destroyed or its scene unloaded.
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace gr {

// Shared liveness token. Every object and component owns one; Refs keep a
// copy and read it before every access.
struct Life {
    bool alive = true;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Takes the target's liveness token (T must offer life()).
    Ref(T* target) {
        if (target) {
            life_ = target->life();
            ptr_ = target;
        }
    }
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& other) : life_(other.lifeToken()), ptr_(other.raw()) {}

    // The target, or nullptr when unset or gone.
    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferencing an absent Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }
    // Same target (both absent counts as equal).
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    // Raw access for conversions and remapping; ignores liveness.
    T* raw() const { return ptr_; }
    const std::shared_ptr<const Life>& lifeToken() const { return life_; }

private:
    std::shared_ptr<const Life> life_;
    T* ptr_ = nullptr;
};

}  // namespace gr
