#pragma once
// Registers the motion kinds with the content registry: spline paths
// (PathCreator), the animator, its controller asset and the records inside
// them (clips, events, bone keys, parameters, conditions, states,
// transitions). Also gives EndOfPathInstruction its content names ("Loop",
// "Reverse", "Stop"): a class with a field of that type includes this header
// in the source that describes it.
#include "platform/EndOfPathInstruction.h"
#include "platform/FieldCodec.h"

namespace gr {

class Registry;

GR_ENUM(EndOfPathInstruction, {{EndOfPathInstruction::Loop, "Loop"},
                               {EndOfPathInstruction::Reverse, "Reverse"},
                               {EndOfPathInstruction::Stop, "Stop"}})

// Adds PathCreator, Animator, AnimatorController, AnimationClip, AnimEvent,
// BoneKey, AnimatorParameter, AnimatorCondition, AnimatorState and
// AnimatorTransition under those names.
void RegisterMotionClasses(Registry& registry);

}  // namespace gr
