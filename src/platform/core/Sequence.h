#pragma once
// Sequences: routines owned by a component that run across frames, written as
// C++20 coroutines returning Sequence:
//
//   Sequence Gamemanager::GameWinProdedure() {
//       co_await RealSeconds(1.5f);
//       ...
//   }
//   StartSequence(GameWinProdedure());
//
// Waits: EndOfFrame(), NextFrame(), PhysicsStep(), GameSeconds(s),
// RealSeconds(s), While(condition). A wait shorter than a frame still lasts
// one frame.
//
// g++ 12 destroys temporaries of a co_await expression twice. A While
// condition may therefore capture only [this] or plain pointers and values
// without destructors; for anything else (a Ref, a string) write the loop
// out: do { co_await NextFrame(); } while (condition);
#include <coroutine>
#include <functional>

namespace gr {

class Scheduler;
struct SequenceRecord;

class Sequence {
public:
    struct promise_type {
        SequenceRecord* record = nullptr;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    // Hands the coroutine over (to the scheduler).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

enum class WaitKind { None, EndOfFrame, NextFrame, PhysicsStep, GameSeconds, RealSeconds, While };

struct Wait {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

// Until the end of the current frame (after drawing).
inline Wait EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
// Until the next frame.
inline Wait NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// Until after the next physics step.
inline Wait PhysicsStep() { return {WaitKind::PhysicsStep, 0, {}}; }
// Game seconds (at the global time scale); at least one frame.
inline Wait GameSeconds(double s) { return {WaitKind::GameSeconds, s, {}}; }
// Real seconds, unaffected by the time scale; at least one frame.
inline Wait RealSeconds(double s) { return {WaitKind::RealSeconds, s, {}}; }
// While the condition holds, checked once per frame from the next frame on.
inline Wait While(std::function<bool()> condition) { return {WaitKind::While, 0, std::move(condition)}; }

}  // namespace gr
