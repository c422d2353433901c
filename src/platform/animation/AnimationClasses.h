#pragma once
// Registers the animation kinds with the content registry: the animator, its
// controller asset and the records inside them.
namespace gr {

class Registry;

// Adds Animator, AnimatorController, AnimationClip, AnimEvent, BoneKey,
// AnimatorParameter, AnimatorCondition, AnimatorState and AnimatorTransition.
void RegisterAnimationClasses(Registry& registry);

}  // namespace gr
