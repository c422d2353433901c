#pragma once
// Something told when a transform's placement changes, its own or through a
// parent: the physics world's colliders use it to find what moved without
// looking at what did not. A watch hangs on one transform at a time, in a
// chain kept on the transform itself, so hanging and telling allocate nothing.

namespace gr {

class Transform;

class TransformWatch {
public:
    TransformWatch() = default;
    TransformWatch(const TransformWatch&) = delete;
    TransformWatch& operator=(const TransformWatch&) = delete;

    // On every change, so possibly many times between two looks: keep it cheap,
    // and never hang or take off watches from here.
    virtual void Moved() = 0;
    // The transform it hangs on, or nullptr.
    Transform* watched() const { return on_; }

protected:
    ~TransformWatch();

private:
    friend class Transform;
    Transform* on_ = nullptr;
    TransformWatch* next_ = nullptr;  // the next watch on the same transform
};

}  // namespace gr
