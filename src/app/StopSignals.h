#pragma once
// SIGINT and SIGTERM end a play cleanly, headless or in the window: while a
// StopSignals lives, either signal only notes that the player wants to stop,
// and the play ends before its next frame with the summary (every change was
// saved already). The handlers it replaced come back when it goes.
namespace gr {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Whether SIGINT or SIGTERM came since the handlers were installed.
    static bool raised();
};

}  // namespace gr
