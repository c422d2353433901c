#pragma once
// The row of multiplier walls behind the boss. Only its data exists so far:
// painting the walls, the flight along them and the gem pour come with the
// breakable walls.
#include <vector>

#include "opponents/WallData.h"
#include "platform/Component.h"
#include "platform/Easing.h"
#include "platform/Ref.h"
#include "platform/Template.h"

namespace gr {

template <class T>
class TypeBuilder;
class Transform;

class FinalWall : public Component {
    GR_COMPONENT(FinalWall, 0)
public:
    std::vector<WallData> walls;           // the row, in flight order; not empty
    Ref<Transform> mainObjectHolder;       // the carrier that moves along the row
    float timeToMoveBetweenOneWall = 1;    // seconds of flight per wall
    Ease movementEase = kDefaultEase;      // easing of the flight
    TemplateRef gem;                       // the gem poured out of the body
    Ref<Transform> hipBone;                // where gems are spawned

    static void Describe(TypeBuilder<FinalWall>& t);
};

}  // namespace gr
