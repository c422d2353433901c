/*
 * Judges a level from its recorded attempts, computed afresh on each call.
 */
#include "app/BalanceLevel.h"

namespace gr {

int BalanceLevel::Wins() const {
    int wins = 0;
    for (const Attempt& a : bot) wins += a.outcome == "won";
    return wins;
}

bool BalanceLevel::WonUnsteered() const {
    // A tie counts, but a bossLevel of 0 does not, so 0 against 0 is no win.
    return unsteered.outcome == "won" ||
           (unsteered.runEnd == "end-of-track" && unsteered.bossLevel > 0 && unsteered.runnerLevel >= unsteered.bossLevel);
}

}  // namespace gr
