#pragma once
// A debug aid for tuning throws: every frame it drops a ball where it stands
// and throws it the way a beaten body is thrown, at its angle.
#include "platform/core/Component.h"
#include "platform/core/Template.h"

namespace gr {

template <class T>
class TypeBuilder;

class Test : public Component {
    GR_COMPONENT(Test, 0)
public:
    TemplateRef ball;  // the thrown object; its rigid body takes the throw
    float angle = 0;   // degrees about the vertical: 0 throws along +x, 90 along +z

    static void Describe(TypeBuilder<Test>& t);

    // Spawns a ball at this object's position and throws it with force 10,000 at `angle`.
    void OnUpdate() override;
};

}  // namespace gr
