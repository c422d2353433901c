/*
 * Each service call appends a line of text to one shared log, and the two advertisement calls also
 * park their completion in a queue of their own. No completion runs on its own: a test takes it
 * from the front of its queue, so completions of one kind arrive oldest first and at the moment
 * the test picks.
 */
#include "support/FakeServices.h"

#include "platform/core/Math.h"

namespace gr::test {

void FakeServices::ShowInterstitial(std::function<void()> onComplete, float delay, bool force) {
    calls.push_back("interstitial(" + FormatFloat(delay) + "," + (force ? "true" : "false") + ")");
    interstitials_.push_back(std::move(onComplete));
}

void FakeServices::ShowRewarded(std::function<void(bool earned)> onComplete) {
    calls.push_back("rewarded");
    rewarded_.push_back(std::move(onComplete));
}

void FakeServices::ReportGameStarted(int level) { calls.push_back("gameStarted(" + std::to_string(level) + ")"); }

void FakeServices::ReportGameFinished(bool won, int score) {
    calls.push_back(std::string("gameFinished(") + (won ? "true" : "false") + "," + std::to_string(score) + ")");
}

bool FakeServices::IsInSample(const std::string& name) {
    calls.push_back("sample(" + name + ")");
    return samples.count(name) > 0;
}

void FakeServices::ShowSettings() { calls.push_back("settings"); }

bool FakeServices::CompleteInterstitial() {
    if (interstitials_.empty()) return false;
    // Taken off the queue before it runs, so a completion that asks for another interstitial
    // queues it behind the rest, and that one waits for a later call.
    auto done = std::move(interstitials_.front());
    interstitials_.pop_front();
    if (done) done();
    return true;
}

bool FakeServices::CompleteRewarded(bool earned) {
    auto done = TakeRewarded();
    if (!done) return false;
    done(earned);
    return true;
}

std::function<void(bool earned)> FakeServices::TakeRewarded() {
    if (rewarded_.empty()) return {};
    auto done = std::move(rewarded_.front());
    rewarded_.pop_front();
    return done;
}

// A call shorter than the prefix does not match. "gameFinished(" counts wins and losses alike,
// "gameFinished(true" wins alone, and an empty prefix counts every call.
int FakeServices::Count(const std::string& prefix) const {
    int n = 0;
    for (auto& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

}  // namespace gr::test
