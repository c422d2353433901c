/*
 * Checks the obstacle's size as authored, measuring the colliders on the object itself and
 * reporting each one that is too large.
 */
#include "runner/Obstacles.h"

#include <algorithm>
#include <vector>

#include "platform/content/ContentCheck.h"
#include "platform/content/Registry.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace gr {

void Obstacles::Describe(TypeBuilder<Obstacles>& t) { t.Check(&Obstacles::CheckContent); }

void Obstacles::CheckContent(ContentCheck& check) const {
    // A shape too big to pass ends every attempt.
    constexpr float kLargest = 100;
    // A mirrored object has a negative scale; without abs its sizes would come out negative and
    // pass the limit.
    const vec3 scale = glm::abs(transform().lossyScale());
    std::vector<Collider*> colliders;
    object().GetComponents(colliders);
    for (const Collider* c : colliders) {
        const vec3 size = c->LocalSize() * scale;
        const float largest = std::max({size.x, size.y, size.z});
        // Exactly 100 passes. The negated comparison also reports a largest that is NaN, which a
        // plain > would let through.
        if (!(largest <= kLargest))
            check.Problem(c->TypeName(), "the obstacle measures " + ContentCheck::Number(largest) +
                                             " (its shape at the object's scale); an obstacle measures at most " +
                                             ContentCheck::Number(kLargest) + " in each direction");
    }
}

}  // namespace gr
