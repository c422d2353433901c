#pragma once
// The rewarded advertisement behind a screen's claim button: one at a time (a
// second press while one is open asks for nothing more), and its completion,
// earned or not, handled once and only while the screen still exists.
#include <functional>

namespace gr {

class Component;

class RewardedAd {
public:
    // An advertisement asked for has not completed yet.
    bool pending() const { return pending_; }
    // Asks the owner's publisher services for one; `done(earned)` runs once when it
    // completes, unless the owner is gone by then. Nothing happens while one is
    // pending or without publisher services.
    void Show(Component& owner, std::function<void(bool earned)> done);

private:
    bool pending_ = false;
    int request_ = 0;  // number of the latest advertisement asked for
};

}  // namespace gr
