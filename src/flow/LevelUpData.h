#pragma once
// One entry of a form table: from which level the form applies, its body and
// its size. Enemies hold lists of the same record.
#include "platform/core/Template.h"

namespace gr {

template <class T>
class TypeBuilder;

struct LevelUpData {
    int id = 0;                  // the level from which this form applies
    TemplateRef objectToSpawn;   // the form's body, carrying a SubCharater
    float scale = 1;             // uniform scale before the character's AdjustScaleFactor
    int index = 0;               // run time: the entry's own position, written by the form lookups

    static void Describe(TypeBuilder<LevelUpData>& t);
};

}  // namespace gr
