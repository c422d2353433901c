#pragma once
// Marks an object as an obstacle: touching it beats the runner (the runner's
// contact handling decides). It has no data.
#include "platform/core/Component.h"

namespace gr {

class ContentCheck;
template <class T>
class TypeBuilder;

class Obstacles : public Component {
    GR_COMPONENT(Obstacles, 0)
public:
    static void Describe(TypeBuilder<Obstacles>& t);
    // Notes in `check` what validate finds wrong with this obstacle as authored.
    void CheckContent(ContentCheck& check) const;
};

}  // namespace gr
