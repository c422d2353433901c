/*
 * Registers one record and three components with the caller's registry in a single pass, passing
 * each name explicitly as a string equal to the class name.
 */
#include "opponents/FinaleClasses.h"

#include "opponents/FinalWall.h"
#include "opponents/Slider3D.h"
#include "opponents/Wall.h"
#include "opponents/WallData.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"

namespace gr {

void RegisterFinaleClasses(Registry& registry) {
    // The record first: FinalWall names it.
    registry.AddRecord<WallData>("WallData");
    registry.AddComponent<Wall>("Wall");
    registry.AddComponent<FinalWall>("FinalWall");
    registry.AddComponent<Slider3D>("Slider3D");
}

}  // namespace gr
