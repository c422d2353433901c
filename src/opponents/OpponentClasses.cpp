/*
 * Fills the caller's registry with the opponents' record and components; WallData goes in ahead of
 * FinalWall, whose walls field is a list of that record.
 */
#include "opponents/OpponentClasses.h"

#include "opponents/Enemy.h"
#include "opponents/FinalWall.h"
#include "opponents/Ragdoll.h"
#include "opponents/Slider3D.h"
#include "opponents/Wall.h"
#include "opponents/WallData.h"
#include "platform/content/Registry.h"

namespace gr {

void RegisterOpponentClasses(Registry& registry) {
    registry.AddRecord<WallData>("WallData");
    registry.AddComponent<Enemy>();
    registry.AddComponent<Ragdoll>();
    registry.AddComponent<Wall>();
    registry.AddComponent<FinalWall>();
    registry.AddComponent<Slider3D>();
}

}  // namespace gr
