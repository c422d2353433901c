#pragma once
// A pair of characters offered at the end of one saved level number.
#include <memory>

#include "flow/CharacterLevelUpData.h"

namespace gr {

template <class T>
class TypeBuilder;

struct ClaimData {
    int level = 0;                                         // the saved level number whose end offers this pair
    std::shared_ptr<CharacterLevelUpData> leftCharacter;   // offered on the left
    std::shared_ptr<CharacterLevelUpData> rightCharacter;  // offered on the right

    static void Describe(TypeBuilder<ClaimData>& t);
};

}  // namespace gr
