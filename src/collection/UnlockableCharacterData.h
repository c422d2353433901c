#pragma once
// One entry of the selection screen's roster: a character and its ownership
// value (1 owned, -1 earned on the unlock bar but not claimed yet).
#include <memory>

#include "flow/CharacterLevelUpData.h"

namespace gr {

template <class T>
class TypeBuilder;

struct UnlockableCharacterData {
    std::shared_ptr<CharacterLevelUpData> chr;  // the character
    int id = 0;                                 // ownership: 1 owned, -1 earned but not claimed

    static void Describe(TypeBuilder<UnlockableCharacterData>& t);
};

}  // namespace gr
