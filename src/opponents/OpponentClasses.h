#pragma once
// Registers the opponents' classes with the content registry: the enemies and
// their ragdolls, the breakable wall, the final wall run with its wall
// records, and the power meter.
namespace gr {

class Registry;

// Adds the WallData record and the Enemy, Ragdoll, Wall, FinalWall and Slider3D components.
void RegisterOpponentClasses(Registry& registry);

}  // namespace gr
