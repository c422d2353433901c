#pragma once
// A billboard: keeps its object's forward turned toward the scene's main
// camera (level badges above characters).
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;
class Camera;

class LookAtCamera : public Component {
    GR_COMPONENT(LookAtCamera, 0)
public:
    Ref<Camera> mainCamera;  // run time: the camera the object faces

    static void Describe(TypeBuilder<LookAtCamera>& t);

    // Takes the scene's main camera.
    void OnStart() override;
    // Turns the object's forward toward the camera's object, world up as up.
    void OnUpdate() override;
};

}  // namespace gr
