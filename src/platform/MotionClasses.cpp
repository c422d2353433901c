/*
 * Enters the motion kinds in the content registry by the role each plays: seven records, the
 * controller asset and two components. The names are spelled out as strings, so renaming a C++
 * class leaves its registered name as it was.
 */
#include "platform/MotionClasses.h"

#include "platform/AnimationClip.h"
#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/PathCreator.h"
#include "platform/Registry.h"

namespace gr {

void RegisterMotionClasses(Registry& registry) {
    registry.AddRecord<AnimEvent>("AnimEvent");
    registry.AddRecord<BoneKey>("BoneKey");
    registry.AddRecord<AnimationClip>("AnimationClip");
    registry.AddRecord<AnimatorParameter>("AnimatorParameter");
    registry.AddRecord<AnimatorCondition>("AnimatorCondition");
    registry.AddRecord<AnimatorState>("AnimatorState");
    registry.AddRecord<AnimatorTransition>("AnimatorTransition");
    registry.AddAsset<AnimatorController>("AnimatorController");
    registry.AddComponent<PathCreator>("PathCreator");
    registry.AddComponent<Animator>("Animator");
}

}  // namespace gr
