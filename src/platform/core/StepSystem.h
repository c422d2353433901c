#pragma once
// A system the engine steps with the physics clock, at frame step 3, once per
// physics step. The engine owns it and destroys it after the scenes, so the
// components that registered with it can still leave it. The physics world
// is the one such system (PhysicsWorld::Of installs it on first use); the
// engine knows it only through this interface.
namespace gr {

class StepSystem {
public:
    virtual ~StepSystem() = default;
    // One step of `dt` game seconds.
    virtual void Step(float dt) = 0;
};

}  // namespace gr
