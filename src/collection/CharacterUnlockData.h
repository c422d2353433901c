#pragma once
// One character of the unlock order and the values its bar reaches after
// each won level while it is the target.
#include <memory>
#include <vector>

#include "flow/CharacterLevelUpData.h"

namespace gr {

template <class T>
class TypeBuilder;

struct CharacterUnlockData {
    std::shared_ptr<CharacterLevelUpData> character;  // the character to be earned
    std::vector<int> unlockPercentagePerLevel;        // bar values after each won level, ascending, last 100

    static void Describe(TypeBuilder<CharacterUnlockData>& t);
};

}  // namespace gr
