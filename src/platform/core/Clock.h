#pragma once
// The two clocks: real (unscaled) seconds and game seconds, which run at the
// global time scale.

namespace gr {

class Clock {
public:
    // Starts a new frame that lasted `unscaledDelta` real seconds.
    void Advance(double unscaledDelta);

    double unscaledDeltaTime() const { return unscaledDelta_; }  // real seconds of this frame
    double deltaTime() const { return delta_; }                  // game seconds of this frame
    double realtimeSinceStartup() const { return realTime_; }    // real seconds since start
    double time() const { return gameTime_; }                    // game seconds since start
    long frameCount() const { return frame_; }

    // The global time scale (1 = normal speed). The last write wins.
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

private:
    double unscaledDelta_ = 0, delta_ = 0, realTime_ = 0, gameTime_ = 0;
    long frame_ = 0;
    float timeScale_ = 1;
};

}  // namespace gr
