#pragma once
// Weights the two child views of a mixing view by a size: the first view at
// minSize, the second at maxSize, blended in between (a close and a far
// follow view of a runner that grows with its level).
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;
class CameraMixer;
class SceneObject;

class CameraMixerSizeBased : public Component {
    GR_COMPONENT(CameraMixerSizeBased, 0)
public:
    float minSize = 0;                // size at which the first view has full weight
    float maxSize = 1;                // size at which the second view has full weight; above minSize
    bool useObjectReference = false;  // take the size from m_object every frame
    Ref<SceneObject> m_object;        // the object whose local scale x drives the size
    float m_size = 0;                 // the current size, kept within minSize..maxSize
    Ref<CameraMixer> miximgCamera;    // the mixing view whose first two child views are weighted

    static void Describe(TypeBuilder<CameraMixerSizeBased>& t);

    // Takes the size, clamps it and sets the two weights (1 - t, t).
    void OnUpdate() override;
    // Editor aid after a field was edited: clamps m_size to minSize..maxSize at once.
    void OnValidate();

private:
    // Whether minSize..maxSize is a usable range; says once when it is not.
    bool RangeUsable();
    // Clamps m_size into the range (a size that is not a number becomes minSize).
    void ClampSize();

    bool warnedRange_ = false;  // said once that the range is unusable
};

}  // namespace gr
