#pragma once
// A scene object that belongs to one character: shown while that character
// is the current one.
#include <memory>

#include "flow/CharacterLevelUpData.h"
#include "platform/core/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;
class SceneObject;

struct ObjectData {
    std::shared_ptr<CharacterLevelUpData> character;  // the character the object belongs to
    Ref<SceneObject> objectToEnable;                  // the object shown for it (may be unset)

    static void Describe(TypeBuilder<ObjectData>& t);
};

}  // namespace gr
