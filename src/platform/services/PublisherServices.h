#pragma once
// The publisher services the game talks to: advertisements, reports, A/B
// samples and the settings panel. The game tests for their presence
// (Engine::services() may be null) before every call. Every completion
// callback is delivered exactly once, on the main thread, never from inside
// the call that asked for it.
#include <functional>
#include <string>

namespace gr {

class PublisherServices {
public:
    virtual ~PublisherServices() = default;
    // Shows an interstitial; `onComplete` runs once it has closed (or when none is shown).
    virtual void ShowInterstitial(std::function<void()> onComplete, float delay = -1, bool force = false) = 0;
    // Shows a rewarded advertisement; `onComplete` tells whether the reward was earned.
    virtual void ShowRewarded(std::function<void(bool earned)> onComplete) = 0;
    virtual void ReportGameStarted(int level) = 0;
    virtual void ReportGameFinished(bool won, int score) = 0;
    // Whether the player belongs to the A/B sample of this name.
    virtual bool IsInSample(const std::string& name) = 0;
    // Opens the settings and privacy panel.
    virtual void ShowSettings() = 0;
};

}  // namespace gr
