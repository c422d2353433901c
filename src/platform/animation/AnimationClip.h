#pragma once
// An animation clip as content describes it: its length, whether it loops,
// its timed events and, for drawing only, bone keys. Game logic never reads
// the bone keys; headless runs play clips on the clock for their events.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace gr {

template <class T>
class TypeBuilder;

// A timed call: at `time` the animator calls operation `op` with `arg` on
// the components of its own object that offer it.
struct AnimEvent {
    float time = 0;  // seconds from the clip's start
    std::string op;  // operation name ("ReceiveEvent", "Attack", ...)
    int arg = 0;     // its integer argument (ignored by operations without one)

    static void Describe(TypeBuilder<AnimEvent>& t);
};

// The pose of one bone at one time (drawing only).
struct BoneKey {
    std::string bone;           // bone object name under the animated object
    float time = 0;             // seconds from the clip's start
    vec3 position{0};           // local position
    quat rotation{1, 0, 0, 0};  // local rotation (Euler degrees in content)

    static void Describe(TypeBuilder<BoneKey>& t);
};

struct AnimationClip {
    std::string name;               // name states use to refer to the clip
    float length = 1;               // seconds; 0 makes a clip that is done at once
    bool loop = true;               // starts again from 0 after its length
    std::vector<AnimEvent> events;  // timed calls, any order (fired in time order)
    std::vector<BoneKey> keys;      // bone poses for drawing, optional

    static void Describe(TypeBuilder<AnimationClip>& t);
};

}  // namespace gr
