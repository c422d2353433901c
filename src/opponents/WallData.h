#pragma once
// One wall of the final row: its multiplier, its tint and the wall object.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;
class SceneObject;

struct WallData {
    float mul = 0;          // the wall's multiplier, shown on it ("1.5X") and matched against the requested one
    Color wallColor;        // the wall's tint, also given to its broken pieces
    Ref<SceneObject> wall;  // the wall; it or an active descendant carries the breakable Wall

    static void Describe(TypeBuilder<WallData>& t);
};

}  // namespace gr
