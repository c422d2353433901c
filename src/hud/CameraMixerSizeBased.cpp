/*
 * Turns a size into the weights of two camera views, linearly between minSize and maxSize.
 * OnUpdate passes the size through RangeUsable and ClampSize before dividing, so both weights stay
 * within 0 to 1. OnValidate takes the same two steps but leaves the mixer alone.
 */
#include "hud/CameraMixerSizeBased.h"

#include "platform/camera/CameraMixer.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace gr {

void CameraMixerSizeBased::Describe(TypeBuilder<CameraMixerSizeBased>& t) {
    t.Field("minSize", &CameraMixerSizeBased::minSize)
        .Field("maxSize", &CameraMixerSizeBased::maxSize)
        .Field("useObjectReference", &CameraMixerSizeBased::useObjectReference)
        .Field("m_object", &CameraMixerSizeBased::m_object)
        .Field("m_size", &CameraMixerSizeBased::m_size)
        .Field("miximgCamera", &CameraMixerSizeBased::miximgCamera);
}

void CameraMixerSizeBased::OnUpdate() {
    // 1. The mixer to weight.
    CameraMixer* mixer = miximgCamera.get();
    if (!mixer) return;
    // 2. The size, from the referenced object's scale when asked.
    if (useObjectReference && m_object) m_size = m_object->transform().localScale().x;
    // Equal bounds would make the division below divide by zero.
    if (!RangeUsable()) return;
    // 3. Kept within the range.
    ClampSize();
    // 4-5. Its place in the range weights the two views.
    const float t = (m_size - minSize) / (maxSize - minSize);
    // With minSize 2 and maxSize 6, size 3 gives t = 0.25 and weights 0.75 and 0.25.
    mixer->SetWeight(0, 1 - t);
    mixer->SetWeight(1, t);
}

void CameraMixerSizeBased::OnValidate() {
    if (RangeUsable()) ClampSize();
}

bool CameraMixerSizeBased::RangeUsable() {
    if (maxSize > minSize) return true;
    if (!warnedRange_ && hasEngine())
        log().Warning("CameraMixerSizeBased \"" + object().path() + "\": maxSize " + FormatFloat(maxSize) +
                      " must be greater than minSize " + FormatFloat(minSize) + "; the weights are left as they are");
    // Without an engine nothing was logged, so the flag stays clear and a later call can still
    // warn.
    warnedRange_ = hasEngine();
    return false;
}

void CameraMixerSizeBased::ClampSize() {
    // Negated because NaN fails every ordered comparison; `m_size < minSize` would let it through.
    if (!(m_size >= minSize)) m_size = minSize;
    if (m_size > maxSize) m_size = maxSize;
}

}  // namespace gr
