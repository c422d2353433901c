/*
 * Instantiates the ball template on each update and applies a single force to a rigid body found
 * in the new copy.
 */
#include "runner/Test.h"

#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "runner/CharaterUpgradeSystem.h"

namespace gr {

void Test::Describe(TypeBuilder<Test>& t) { t.Field("ball", &Test::ball).Field("angle", &Test::angle); }

void Test::OnUpdate() {
    if (!ball) return;
    SceneObject* thrown = engine().Instantiate(*ball, transform().position(), quat(1, 0, 0, 0));
    // A ball without a rigid body is still spawned, just not pushed.
    if (Rigidbody* body = thrown->GetComponentInChildren<Rigidbody>())
        body->AddForce(CharaterUpgradeSystem::ForceAtAngle(10000, angle), ForceMode::Force);
}

}  // namespace gr
