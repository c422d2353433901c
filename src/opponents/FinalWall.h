#pragma once
// The row of multiplier walls behind the boss. At start-up it paints and
// labels every wall with its multiplier ("1.5X"); after the final punch it
// flies the carrier holding the boss's limp body along the row to the wall
// whose multiplier was earned (or past the last wall when none matches),
// smashing the walls on the way, and tells the showdown when it arrives. It
// can also pour gems out of the carried body.
#include <functional>
#include <vector>

#include "opponents/WallData.h"
#include "platform/core/Component.h"
#include "platform/core/Easing.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/core/Template.h"

namespace gr {

class ContentCheck;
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
    Ref<Transform> hipBone;                // where gems are spawned; the carried bone once a flight began

    static void Describe(TypeBuilder<FinalWall>& t);
    // Notes in `check` what validate finds wrong with this wall row as authored.
    void CheckContent(ContentCheck& check) const;

    // Paints and labels each wall of the row with its entry's colour and multiplier.
    void OnStart() override;

    // Flies the carrier (z only, game time) to the first wall whose mul equals `num`, keeping
    // `mainBone` at the carrier's origin, then calls `callback`; with no such wall it flies to
    // the last wall, one wall's time longer, without pinning. With no walls at all the callback
    // runs at once.
    void MoveEnemy(float num, std::function<void()> callback, Ref<Transform> mainBone);
    // The entry of `walls` whose mul equals the reward multiplier `num` (exactly: both have
    // one decimal), or -1 when none does.
    int WallFor(float num) const;
    // Spawns `count` gems at the hip bone, each picked up at once, 0.2 real seconds apart.
    void SpawnGems(int count);

private:
    // Tweens the carrier to `target` over `duration` game seconds; `pinned`, when set, is held
    // at the carrier's origin on every update; `callback` runs when the flight completes.
    void Fly(vec3 target, float duration, Ref<Transform> pinned, std::function<void()> callback);
    // The world z of an entry's wall, or `fallback` when the entry has no wall object.
    float WallZ(const WallData& entry, float fallback);
    // The gems of SpawnGems, one every 0.2 real seconds.
    Sequence PourGems(int count);
};

}  // namespace gr
