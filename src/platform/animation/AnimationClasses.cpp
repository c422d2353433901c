/*
 * Registers the animation kinds by role: seven records for the data inside a controller, the
 * controller as an asset, and the animator as a component.
 */
#include "platform/animation/AnimationClasses.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/content/Registry.h"

namespace gr {

void RegisterAnimationClasses(Registry& registry) {
    registry.AddRecord<AnimEvent>("AnimEvent");
    registry.AddRecord<BoneKey>("BoneKey");
    registry.AddRecord<AnimationClip>("AnimationClip");
    registry.AddRecord<AnimatorParameter>("AnimatorParameter");
    registry.AddRecord<AnimatorCondition>("AnimatorCondition");
    registry.AddRecord<AnimatorState>("AnimatorState");
    registry.AddRecord<AnimatorTransition>("AnimatorTransition");
    registry.AddAsset<AnimatorController>("AnimatorController");
    // No name is passed for the animator, unlike the kinds above.
    registry.AddComponent<Animator>();
}

}  // namespace gr
