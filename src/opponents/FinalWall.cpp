#include "opponents/FinalWall.h"

#include "platform/FieldCodec.h"

namespace gr {

void FinalWall::Describe(TypeBuilder<FinalWall>& t) {
    t.Field("walls", &FinalWall::walls)
        .Field("mainObjectHolder", &FinalWall::mainObjectHolder)
        .Field("timeToMoveBetweenOneWall", &FinalWall::timeToMoveBetweenOneWall)
        .Field("movementEase", &FinalWall::movementEase)
        .Field("gem", &FinalWall::gem)
        .Field("hipBone", &FinalWall::hipBone);
}

}  // namespace gr
