#pragma once
// A level pickup on the track: the runner's contact handling adds its amount
// to the runner's level and removes it.
#include "platform/core/Component.h"

namespace gr {

class ContentCheck;
template <class T>
class TypeBuilder;

class PickObjects : public Component {
    GR_COMPONENT(PickObjects, 0)
public:
    int LEVEL_CHANGE = 0;  // added to the runner's level (negative amounts take levels away)

    static void Describe(TypeBuilder<PickObjects>& t);
    // Notes in `check` what validate finds wrong with this pickup as authored.
    void CheckContent(ContentCheck& check) const;
};

}  // namespace gr
