#pragma once
// Marks an object as an obstacle: touching it beats the runner (the runner's
// contact handling decides). It has no data.
#include "platform/core/Component.h"

namespace gr {

template <class T>
class TypeBuilder;

class Obstacles : public Component {
    GR_COMPONENT(Obstacles, 0)
public:
    static void Describe(TypeBuilder<Obstacles>& t);
};

}  // namespace gr
