#pragma once
// One wall of the final row: its multiplier, its tint and the wall object.
#include "platform/Math.h"
#include "platform/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;
class SceneObject;

struct WallData {
    float mul = 0;          // the wall's multiplier, shown on it and matched against the requested one
    Color wallColor;        // the wall's tint
    Ref<SceneObject> wall;  // the wall; it or an active descendant carries the breakable wall

    static void Describe(TypeBuilder<WallData>& t);
};

}  // namespace gr
