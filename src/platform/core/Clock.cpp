/*
 * Game time accumulates already scaled deltas, so changing the scale leaves past time untouched.
 */
#include "platform/core/Clock.h"

namespace gr {

void Clock::Advance(double unscaledDelta) {
    unscaledDelta_ = unscaledDelta;
    delta_ = unscaledDelta * timeScale_;
    realTime_ += unscaledDelta;
    gameTime_ += delta_;
    ++frame_;
}

}  // namespace gr
