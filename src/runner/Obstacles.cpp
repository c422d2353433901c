#include "runner/Obstacles.h"

#include "platform/content/Registry.h"

namespace gr {

void Obstacles::Describe(TypeBuilder<Obstacles>&) {}

}  // namespace gr
