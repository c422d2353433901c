#pragma once
// The operation of an arithmetic gate on the runner's level, stored as its
// number; content names it "MUL", "DIV", "SUB" or "ADD".
#include "platform/content/EnumNames.h"

namespace gr {

enum class GateType : int {
    MUL = 0,  // level times N
    DIV = 1,  // level divided by N, truncating
    SUB = 2,  // level minus N
    ADD = 3,  // level plus N
};

GR_ENUM(GateType, {{GateType::MUL, "MUL"}, {GateType::DIV, "DIV"}, {GateType::SUB, "SUB"}, {GateType::ADD, "ADD"}})

}  // namespace gr
