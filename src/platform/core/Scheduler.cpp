/*
 * Keeps one record per started sequence and resumes it in the frame step that matches its wait.
 * Start runs a sequence to its first co_await, which calls back into Suspend to note what it waits
 * for; the resume passes then compare that note with the clock, the frame number or the physics
 * step count. Finished records stay in the list until no pass is on the stack, and only then does
 * Sweep free them.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace gr {

namespace {
// Clock values are sums of frame steps; allow for their rounding.
constexpr double kEpsilon = 1e-7;
}  // namespace

Scheduler::~Scheduler() {
    for (auto& r : records_)
        if (r->handle) r->handle.destroy();
}

void Scheduler::Start(Component* owner, Sequence sequence) {
    Sequence::Handle h = sequence.Release();
    if (!h) return;
    auto rec = std::make_unique<SequenceRecord>();
    rec->scheduler = this;
    rec->handle = h;
    rec->owner = owner;
    if (owner) rec->ownerLife = owner->life();
    // The promise must know its record before the first resume, because a co_await reaches the
    // scheduler through it.
    h.promise().record = rec.get();
    SequenceRecord& r = *rec;
    records_.push_back(std::move(rec));
    ++depth_;
    Resume(r);
    --depth_;
    if (depth_ == 0 && !inEndOfFrame_) Sweep();
}

void Scheduler::Suspend(SequenceRecord& r, const Wait& w) {
    r.wait = w.kind;
    // Copied, because the Wait is usually a temporary of the co_await expression while the
    // condition is tested in later frames.
    r.condition = w.condition;
    long frame = clock_.frameCount();
    switch (w.kind) {
        case WaitKind::EndOfFrame:
            // A wait made during the end-of-frame pass moves to the next frame; otherwise a loop
            // around EndOfFrame() could be resumed again in the same frame.
            r.frame = inEndOfFrame_ ? frame + 1 : frame;
            break;
        case WaitKind::GameSeconds:
            r.until = clock_.time() + w.seconds;
            // The frame bound makes even GameSeconds(0) last a frame: made in frame 10, it can end
            // in frame 11 at the earliest.
            r.frame = frame + 1;
            break;
        case WaitKind::RealSeconds:
            r.until = clock_.realtimeSinceStartup() + w.seconds;
            r.frame = frame + 1;
            break;
        case WaitKind::PhysicsStep:
            // AfterPhysicsStep raises the count before comparing, so a wait made at count 4 ends
            // in the pass that makes it 5, and one made in that pass waits for 6.
            r.physicsStep = physicsSteps_;
            break;
        default:
            r.frame = frame + 1;
            break;
    }
}

void Scheduler::Resume(SequenceRecord& r) {
    if (r.done) return;
    if (r.cancelled || (r.ownerLife && !r.ownerLife->alive)) {
        Finish(r);
        return;
    }
    r.wait = WaitKind::None;
    r.running = true;
    r.handle.resume();
    r.running = false;
    if (r.handle.done() || r.cancelled) Finish(r);
}

void Scheduler::Finish(SequenceRecord& r) {
    if (r.done) return;
    // Set before the coroutine is destroyed, so that a destructor in its frame that leads back
    // here finds nothing left to do.
    r.done = true;
    if (r.handle) {
        r.handle.destroy();
        r.handle = {};
    }
    r.condition = nullptr;
}

void Scheduler::StopOwnedBy(const Component* owner) {
    for (auto& r : records_) {
        if (r->owner != owner || r->done) continue;
        r->cancelled = true;
        // A coroutine may be destroyed only while suspended. One that stops its own owner is just
        // marked, and Resume finishes it once it yields.
        if (!r->running) Finish(*r);
    }
    CancelCallsOf(owner);
}

void Scheduler::After(Component* owner, double gameSeconds, std::function<void()> call) {
    Call c{owner, owner ? owner->life() : nullptr, clock_.time() + gameSeconds, clock_.frameCount() + 1,
           std::move(call)};
    calls_.push_back(std::move(c));
}

void Scheduler::CancelCallsOf(const Component* owner) {
    for (auto& c : calls_)
        if (c.owner == owner) c.done = true;
}

void Scheduler::AfterPhysicsStep() {
    ++physicsSteps_;
    ++depth_;
    for (size_t i = 0; i < records_.size(); ++i) {
        // A resumed sequence may start others and grow the list. The index survives that, and the
        // reference does too because records are held by pointer.
        SequenceRecord& r = *records_[i];
        if (!r.done && !r.running && r.wait == WaitKind::PhysicsStep && r.physicsStep < physicsSteps_) Resume(r);
    }
    --depth_;
    if (depth_ == 0) Sweep();
}

void Scheduler::ResumeFrame() {
    long frame = clock_.frameCount();
    double now = clock_.time(), real = clock_.realtimeSinceStartup();
    ++depth_;
    for (size_t i = 0; i < records_.size(); ++i) {
        SequenceRecord& r = *records_[i];
        if (r.done || r.running || r.frame > frame) continue;
        bool due = false;
        switch (r.wait) {
            case WaitKind::NextFrame: due = true; break;
            case WaitKind::GameSeconds: due = now + kEpsilon >= r.until; break;
            case WaitKind::RealSeconds: due = real + kEpsilon >= r.until; break;
            case WaitKind::While: due = !r.condition || !r.condition(); break;
            default: break;
        }
        if (due) Resume(r);
    }
    --depth_;
    // Delayed calls that are due, in the order they were made.
    dueCalls_.clear();
    for (auto& c : calls_)
        if (!c.done && c.frame <= frame && now + kEpsilon >= c.until) {
            // Due calls move to their own list before any of them runs, so a call may use After
            // without disturbing this loop.
            c.done = true;
            if (!c.ownerLife || c.ownerLife->alive) dueCalls_.push_back(std::move(c));
        }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.done; }), calls_.end());
    // The owner is tested again because an earlier call in this batch may have destroyed it.
    for (auto& c : dueCalls_)
        if (!c.ownerLife || c.ownerLife->alive) c.call();
    dueCalls_.clear();
    if (depth_ == 0) Sweep();
}

void Scheduler::ResumeEndOfFrame() {
    long frame = clock_.frameCount();
    inEndOfFrame_ = true;
    ++depth_;
    for (size_t i = 0; i < records_.size(); ++i) {
        SequenceRecord& r = *records_[i];
        if (!r.done && !r.running && r.wait == WaitKind::EndOfFrame && r.frame <= frame) Resume(r);
    }
    --depth_;
    inEndOfFrame_ = false;
    if (depth_ == 0) Sweep();
}

void Scheduler::Sweep() {
    records_.erase(std::remove_if(records_.begin(), records_.end(),
                                  [](const std::unique_ptr<SequenceRecord>& r) { return r->done; }),
                   records_.end());
}

size_t Scheduler::runningCount() const {
    size_t n = 0;
    for (auto& r : records_)
        if (!r->done) ++n;
    return n;
}

}  // namespace gr
