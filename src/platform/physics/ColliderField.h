#pragma once
// A field of a collider that tells its collider when it is written, so that
// the physics world looks again only at colliders code has written to, never
// at every collider at every step. It reads as the value it holds:
//
//   box->size = vec3(6, 1, 1);          // written: looked at by the next step
//   vec3 s = box->size;                 // read
//   box->size.Edit().x = 6;             // written in place (the reference is
//   mesh->points.Edit().push_back(p);   //   good until the next physics step)
//
// The world compares what was written with what it applied, so writing the
// value a field already has rebuilds nothing. A field belongs to the collider
// it was made with: a copied collider makes its fields anew from the values.
#include <utility>

#include <nlohmann/json_fwd.hpp>

namespace gr {

class Collider;
class LoadContext;
class RemapContext;
class SaveContext;

// Tells the collider's world that one of its fields was written (Collider.cpp).
void NoteFieldWritten(Collider& owner);

template <class T>
class ColliderField {
public:
    ColliderField(Collider* owner, T value) : value_(std::move(value)), owner_(owner) {}
    ColliderField(const ColliderField&) = delete;
    ColliderField& operator=(const ColliderField& other) { return *this = other.value_; }
    ColliderField& operator=(const T& value) {
        value_ = value;
        NoteFieldWritten(*owner_);
        return *this;
    }
    ColliderField& operator=(T&& value) {
        value_ = std::move(value);
        NoteFieldWritten(*owner_);
        return *this;
    }

    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    // The value to change in place; counts as written.
    T& Edit() {
        NoteFieldWritten(*owner_);
        return value_;
    }

    friend bool operator==(const ColliderField& a, const T& b) { return a.value_ == b; }

private:
    T value_;
    Collider* owner_;
};

template <class F>
struct Codec;  // platform/content/FieldCodec.h

// Content reads and writes a collider field as the value it holds.
template <class T>
struct Codec<ColliderField<T>> {
    static void Read(ColliderField<T>& f, const nlohmann::json& j, LoadContext& ctx) {
        T value = f.get();
        Codec<T>::Read(value, j, ctx);
        f = std::move(value);
    }
    static void Remap(ColliderField<T>& f, const RemapContext& ctx) { Codec<T>::Remap(f.Edit(), ctx); }
    static auto Write(const ColliderField<T>& f, SaveContext& ctx) -> decltype(Codec<T>::Write(f.get(), ctx)) {
        return Codec<T>::Write(f.get(), ctx);
    }
};

}  // namespace gr
