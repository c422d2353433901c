#pragma once
// Registers the finale's classes with the content registry: the breakable
// wall, the final wall run with its wall records, and the power meter.
namespace gr {

class Registry;

// Adds the WallData record and the Wall, FinalWall and Slider3D components.
void RegisterFinaleClasses(Registry& registry);

}  // namespace gr
