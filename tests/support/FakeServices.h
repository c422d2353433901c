#pragma once
// Publisher services for tests: every call is written down, and the
// advertisements' completion callbacks wait until the test delivers them.
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/services/PublisherServices.h"

namespace gr::test {

class FakeServices : public PublisherServices {
public:
    std::vector<std::string> calls;  // "interstitial(-1,false)", "gameStarted(3)", "gameFinished(true,0)", ...
    std::set<std::string> samples;   // the A/B samples the player belongs to

    void ShowInterstitial(std::function<void()> onComplete, float delay, bool force) override;
    // Written down; the completion waits for CompleteRewarded or TakeRewarded.
    void ShowRewarded(std::function<void(bool earned)> onComplete) override;
    void ReportGameStarted(int level) override;
    void ReportGameFinished(bool won, int score) override;
    bool IsInSample(const std::string& name) override;
    void ShowSettings() override;

    // Delivers the oldest waiting interstitial completion; false when none waits.
    bool CompleteInterstitial();
    // Interstitials asked for and not completed yet.
    size_t waitingInterstitials() const { return interstitials_.size(); }
    // Delivers the oldest waiting rewarded completion with `earned`; false when none waits.
    bool CompleteRewarded(bool earned);
    // Hands out the oldest waiting rewarded completion without calling it (empty when none
    // waits), for a test that delivers it twice.
    std::function<void(bool earned)> TakeRewarded();
    // Rewarded advertisements asked for and not completed yet.
    size_t waitingRewarded() const { return rewarded_.size(); }
    // How many calls start with `prefix`.
    int Count(const std::string& prefix) const;

private:
    std::deque<std::function<void()>> interstitials_;
    std::deque<std::function<void(bool)>> rewarded_;
};

}  // namespace gr::test
