#pragma once
// The swinging power meter of the showdown. Its needle swings about its z
// axis between minRotValue and maxRotValue, first towards the lower end,
// turning at each end, until the player taps; the needle's place at the tap
// is the value that sets the final punch's strength: on a symmetric arc 1 at
// the centre, falling to 0 at either end.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;
class Transform;

class Slider3D : public Component {
    GR_COMPONENT(Slider3D, 0)
public:
    float minRotValue = 0;           // lower end of the swing, degrees about the needle's z axis
    float maxRotValue = 0;           // upper end of the swing, degrees; not 0 (the value divides by it)
    Ref<Transform> slider;           // the needle that rotates
    float speedFac = 0;              // swing speed, degrees per second of game time
    bool flag = false;               // swing direction: true while the angle increases
    float rot = 0;                   // the current swing angle, degrees
    vec3 rotOfSlider{0};             // the needle's world Euler angles: x and y from creation, z is rot
    Event<float> slidervalueFixed;   // fired once with the value when the player stops the needle
    bool MoveSlider = false;         // whether the needle swings; false freezes it, true resumes it

    static void Describe(TypeBuilder<Slider3D>& t);

    // Still, heading for the lower end, with the needle's own x and y angles taken.
    void OnCreate() override;
    // Starts the swing.
    void OnStart() override;
    // Swings the needle; a tap stops it and hands its value on.
    void OnUpdate() override;

    // Says "START SLIDER!" and sets the needle swinging.
    void StartSlider();
    // The meter's value for the current angle (clamping rot into the arc as it reads it).
    float Value();

private:
    bool toldZeroArc_ = false;  // said once that maxRotValue 0 gives no value
};

}  // namespace gr
