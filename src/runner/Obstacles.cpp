#include "runner/Obstacles.h"

#include "platform/Registry.h"

namespace gr {

void Obstacles::Describe(TypeBuilder<Obstacles>&) {}

}  // namespace gr
