#pragma once
// Runs sequences and delayed calls for one engine, in the frame steps where
// their waits end.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace gr {

class Clock;
class Component;
class Log;

struct SequenceRecord {
    Scheduler* scheduler = nullptr;
    Sequence::Handle handle{};
    Component* owner = nullptr;
    std::shared_ptr<const Life> ownerLife;
    WaitKind wait = WaitKind::None;
    double until = 0;          // clock value at which a timed wait ends
    long frame = 0;            // first frame in which the wait may end
    long physicsStep = 0;      // physics step count at which the wait was made
    std::function<bool()> condition;
    bool running = false, cancelled = false, done = false;
};

class Scheduler {
public:
    Scheduler(Clock& clock, Log& log) : clock_(clock), log_(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the sequence up to its first wait; owned by `owner` (may be null for
    // engine-owned sequences).
    void Start(Component* owner, Sequence sequence);
    // Stops every sequence of the owner without resuming it.
    void StopOwnedBy(const Component* owner);
    // Runs `call` after game seconds, unless the owner is gone by then.
    void After(Component* owner, double gameSeconds, std::function<void()> call);
    void CancelCallsOf(const Component* owner);

    // Frame steps.
    void AfterPhysicsStep();  // sequences waiting for a physics step
    void ResumeFrame();       // next frame, game/real seconds, while; then due delayed calls
    void ResumeEndOfFrame();  // end-of-frame waits

    size_t runningCount() const;
    size_t delayedCount() const { return calls_.size(); }

    // Called by Wait::await_suspend.
    void Suspend(SequenceRecord& record, const Wait& wait);

private:
    void Resume(SequenceRecord& record);
    void Finish(SequenceRecord& record);
    void Sweep();
    struct Call {
        Component* owner;
        std::shared_ptr<const Life> ownerLife;
        double until;
        long frame;
        std::function<void()> call;
        bool done = false;
    };
    Clock& clock_;
    Log& log_;
    std::vector<std::unique_ptr<SequenceRecord>> records_;
    std::vector<Call> calls_;
    std::vector<Call> dueCalls_;
    long physicsSteps_ = 0;
    bool inEndOfFrame_ = false;
    int depth_ = 0;  // nesting of resume passes, so sweeping waits for the outermost
};

}  // namespace gr
