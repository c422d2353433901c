#pragma once
// What a spline path does with a distance beyond its ends.

namespace gr {

enum class EndOfPathInstruction {
    Loop = 0,     // start again from the beginning: d mod length, negative counts back from the end
    Reverse = 1,  // ping-pong: 0 .. length .. 0 .. length
    Stop = 2,     // stay at the ends: d clamped to [0, length]
};

}  // namespace gr
