#pragma once
// Registers the spline path component with the content registry and gives
// EndOfPathInstruction its content names ("Loop", "Reverse", "Stop"): a class
// with a field of that type includes this header in the source that
// describes it.
#include "platform/content/EnumNames.h"
#include "platform/paths/EndOfPathInstruction.h"

namespace gr {

class Registry;

GR_ENUM(EndOfPathInstruction, {{EndOfPathInstruction::Loop, "Loop"},
                               {EndOfPathInstruction::Reverse, "Reverse"},
                               {EndOfPathInstruction::Stop, "Stop"}})

// Adds PathCreator.
void RegisterPathClasses(Registry& registry);

}  // namespace gr
