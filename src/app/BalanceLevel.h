#pragma once
// One authored level as `gaterun balance` plays it: where it is (scene, entry
// of the scene's levels, saved level number), the attempt of each of the
// bot's plays (one per seed), the attempt of a play without steering (the
// start tapped and nothing else), and what is wrong with its balance.
#include <string>
#include <vector>

#include "app/AttemptLog.h"

namespace gr {

struct BalanceLevel {
    std::string scene;
    int entry = 0;
    int level = 0;
    std::vector<Attempt> bot;  // in seed order, from seed 1
    Attempt unsteered;
    std::vector<std::string> problems;

    // The bot's plays that won.
    int Wins() const;
    // Whether the play without steering reached the boss at least as strong as it (a win
    // when the power phase needs no taps, or the bot tapping once).
    bool WonUnsteered() const;
};

}  // namespace gr
