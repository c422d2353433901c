#pragma once
// Switches an alternative environment on when enabled: a set of objects
// turns on and the sky changes. The sky of a scene is its main camera's
// background, painted in the sky material's colour.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;
class Material;
class SceneObject;

class ChangeEnvironment : public Component {
    GR_COMPONENT(ChangeEnvironment, 0)
public:
    bool runOnlyInRuntime = true;                 // true: act while the game runs; false: only in an authoring preview
    std::vector<Ref<SceneObject>> objectsToEnable;  // the objects to turn on
    std::shared_ptr<Material> skyBoxMaterial;     // the sky to use (may be unset)

    static void Describe(TypeBuilder<ChangeEnvironment>& t);

    // Turns the objects on and sets the sky.
    void OnEnable() override;

private:
    // Sets the active flag of every object of objectsToEnable, in list order.
    void ToogleObjects(bool flag);
};

}  // namespace gr
