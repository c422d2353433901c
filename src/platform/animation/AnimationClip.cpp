/*
 * Binds the content names of a clip, and of the events and bone poses inside it, to their members.
 */
#include "platform/animation/AnimationClip.h"

#include "platform/content/FieldCodec.h"

namespace gr {

void AnimEvent::Describe(TypeBuilder<AnimEvent>& t) {
    t.Field("time", &AnimEvent::time).Field("op", &AnimEvent::op).Field("arg", &AnimEvent::arg);
}

void BoneKey::Describe(TypeBuilder<BoneKey>& t) {
    t.Field("bone", &BoneKey::bone)
        .Field("time", &BoneKey::time)
        .Field("position", &BoneKey::position)
        .Field("rotation", &BoneKey::rotation);
}

// events and keys hold the record types described above, so content nests them inside the clip.
void AnimationClip::Describe(TypeBuilder<AnimationClip>& t) {
    t.Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("events", &AnimationClip::events)
        .Field("keys", &AnimationClip::keys);
}

}  // namespace gr
