#include "opponents/Slider3D.h"

#include <cmath>

#include "flow/Gamemanager.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Clock.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace gr {

void Slider3D::Describe(TypeBuilder<Slider3D>& t) {
    t.Field("minRotValue", &Slider3D::minRotValue)
        .Field("maxRotValue", &Slider3D::maxRotValue)
        .Field("slider", &Slider3D::slider)
        .Field("speedFac", &Slider3D::speedFac)
        .Field("flag", &Slider3D::flag)
        .Field("rot", &Slider3D::rot)
        .Field("rotOfSlider", &Slider3D::rotOfSlider)
        .Field("slidervalueFixed", &Slider3D::slidervalueFixed)
        .Field("MoveSlider", &Slider3D::MoveSlider)
        .Op("StartSlider", &Slider3D::StartSlider);
}

void Slider3D::OnCreate() {
    MoveSlider = false;
    flag = false;
    if (slider)
        rotOfSlider = slider->eulerAngles();
    else
        log().Warning("Slider3D \"" + object().path() + "\" has no slider: no needle turns");
}

void Slider3D::OnStart() { StartSlider(); }

void Slider3D::StartSlider() {
    log().Info("START SLIDER!");  // contract text
    MoveSlider = true;
}

void Slider3D::OnUpdate() {
    if (!MoveSlider) return;
    // 1. The needle turns on, in its direction.
    const float d = static_cast<float>(clock().deltaTime()) * speedFac;
    if (flag)
        rot += d;
    else
        rot -= d;
    // 2. The overshoot is dropped: the needle stops on the end and turns.
    if (rot > maxRotValue) {
        flag = false;
        rot = maxRotValue;
    } else if (rot < minRotValue) {
        flag = true;
        rot = minRotValue;
    }
    // 3. The needle shows the angle.
    rotOfSlider.z = rot;
    if (slider) slider->SetRotation(EulerToQuat(vec3(rotOfSlider.x, rotOfSlider.y, rot)));
    // 4. Tested after the movement, so the value is where the needle is drawn this frame.
    if (input().GetMouseButtonDown()) {
        MoveSlider = false;
        slidervalueFixed.Invoke(Value());
        if (Gamemanager* gm = Gamemanager::instance.get()) gm->SliderStopped(Value());
    }
}

float Slider3D::Value() {
    // 1. Reading clamps the angle into the arc.
    float r = rot;
    if (r < minRotValue)
        r = minRotValue;
    else if (r > maxRotValue)
        r = maxRotValue;
    rot = r;
    if (maxRotValue == 0) {
        if (!toldZeroArc_)
            log().Warning("Slider3D \"" + object().path() + "\" has maxRotValue 0: its value is taken as 0");
        toldZeroArc_ = true;
        return 0;
    }
    // 2. The value: 1 with the needle at the centre, less toward the ends.
    const float low = std::fabs(minRotValue);
    return (maxRotValue - (std::fabs(r) + (low - (low + std::fabs(maxRotValue)) * 0.5f))) / maxRotValue;
}

}  // namespace gr
