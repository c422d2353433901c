#pragma once
// One entry of a form table: from which level the form applies, its body and
// its size. Enemies hold lists of the same record.
#include <string>
#include <vector>

#include "platform/content/ContentCheck.h"
#include "platform/core/Template.h"

namespace gr {

class ContentCheck;
template <class T>
class TypeBuilder;

struct LevelUpData {
    int id = 0;                  // the level from which this form applies
    TemplateRef objectToSpawn;   // the form's body, carrying a SubCharater
    float scale = 1;             // uniform scale before the character's AdjustScaleFactor
    int index = 0;               // run time: the entry's own position, written by the form lookups

    // The sizes a form may be given (scale, and a character's or enemy's AdjustScaleFactor).
    static constexpr Bounds kScales{0.01, 100};

    static void Describe(TypeBuilder<LevelUpData>& t);
    // Notes in `check` what is wrong with a form table at `field`: entries without a form
    // template, forms without a SubCharater and a Ragdoll on their root, odd scales; each
    // form's own checks run once.
    static void CheckTable(const std::vector<LevelUpData>& table, const std::string& field, ContentCheck& check);
};

}  // namespace gr
