#include "opponents/FinalWall.h"

#include <cmath>
#include <string>
#include <utility>

#include "opponents/Wall.h"
#include "platform/components/Renderer.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Tweener.h"
#include "platform/ui/Label.h"
#include "runner/Gem.h"

namespace gr {

void FinalWall::Describe(TypeBuilder<FinalWall>& t) {
    t.Check(&FinalWall::CheckContent);
    t.Field("walls", &FinalWall::walls)
        .Field("mainObjectHolder", &FinalWall::mainObjectHolder)
        .Field("timeToMoveBetweenOneWall", &FinalWall::timeToMoveBetweenOneWall)
        .Field("movementEase", &FinalWall::movementEase)
        .Field("gem", &FinalWall::gem)
        .Field("hipBone", &FinalWall::hipBone)
        .Op("SpawnGems", &FinalWall::SpawnGems);
}

void FinalWall::OnStart() {
    if (walls.empty()) log().Warning("FinalWall \"" + object().path() + "\" has no walls: a flight ends where it starts");
    for (size_t i = 0; i < walls.size(); ++i) {
        const WallData& entry = walls[i];
        // 1. The entry's wall.
        Wall* wall = entry.wall ? entry.wall->GetComponentInChildren<Wall>() : nullptr;
        if (!wall) {
            log().Warning("FinalWall \"" + object().path() + "\": walls[" + std::to_string(i) +
                          "] has no Wall on its object or its active descendants: left unpainted");
            continue;
        }
        // 2. Painted in the entry's colour.
        for (const Ref<Renderer>& r : wall->rend)
            if (r) r->SetColor(entry.wallColor);
        // 3. Labelled with its multiplier.
        if (wall->label) wall->label->SetText(FormatFloat(entry.mul) + "X");  // contract text
        // 4. The broken pieces take the wall's colour.
        wall->color = entry.wallColor;
    }
}

void FinalWall::MoveEnemy(float num, std::function<void()> callback, Ref<Transform> mainBone) {
    // 1. Remember the carried bone.
    hipBone = mainBone;
    if (walls.empty() || !mainObjectHolder) {
        log().Warning("FinalWall \"" + object().path() + "\" has " +
                      (walls.empty() ? std::string("no walls") : std::string("no mainObjectHolder")) +
                      " to fly along: the flight ends at once");
        if (callback) callback();
        return;
    }
    const vec3 from = mainObjectHolder->position();

    // 2. On to the wall of this ratio, a wall's time for each wall up to it.
    if (const int i = WallFor(num); i >= 0) {
        const float k = static_cast<float>(i + 1);
        Fly(vec3(from.x, from.y, WallZ(walls[static_cast<size_t>(i)], from.z)), timeToMoveBetweenOneWall * k,
            mainBone, std::move(callback));
        return;
    }

    // 3. Beyond the last wall or between two: on to the last one, a wall's time longer.
    const float count = static_cast<float>(walls.size());
    Fly(vec3(from.x, from.y, WallZ(walls.back(), from.z)), timeToMoveBetweenOneWall * (count + 1), nullptr,
        std::move(callback));
}

int FinalWall::WallFor(float num) const {
    // Exact equality: the showdown's multipliers and the authored ones both have one decimal.
    for (size_t i = 0; i < walls.size(); ++i)
        if (walls[i].mul == num) return static_cast<int>(i);
    return -1;
}

void FinalWall::Fly(vec3 target, float duration, Ref<Transform> pinned, std::function<void()> callback) {
    Ref<Transform> carrier = mainObjectHolder;
    TweenHandle flight = tweens()
                             .Vector([carrier] { return carrier ? carrier->position() : vec3(0); }, target, duration,
                                     [carrier, pinned](vec3 p) {
                                         if (!carrier) return;
                                         carrier->SetPosition(p);
                                         if (pinned) pinned->SetLocalPosition(vec3(0));
                                     })
                             .SetEase(movementEase)
                             .BindTo(carrier->life());
    if (callback) flight.OnComplete(std::move(callback));
}

float FinalWall::WallZ(const WallData& entry, float fallback) {
    if (entry.wall) return entry.wall->transform().position().z;
    log().Warning("FinalWall \"" + object().path() + "\": a wall entry has no wall object: the carrier keeps its z");
    return fallback;
}

void FinalWall::SpawnGems(int count) { StartSequence(PourGems(count)); }

Sequence FinalWall::PourGems(int count) {
    if (count > 0 && !gem) {
        log().Warning("FinalWall \"" + object().path() + "\" has no gem template: no gems spawned");
        co_return;
    }
    bool toldNoBone = false;
    for (int i = 0; i < count; ++i) {
        // 1. At the carried bone as it is now; before any flight there is none, so at the row.
        vec3 at;
        if (hipBone) {
            at = hipBone->position();
        } else {
            at = transform().position();
            if (!toldNoBone)
                log().Warning("FinalWall \"" + object().path() +
                              "\" carries no bone yet: gems are spawned at the final wall itself");
            toldNoBone = true;
        }
        SceneObject* spawned = engine().Instantiate(*gem, at, quat(1, 0, 0, 0));
        // 2. Picked up at once: it flies to the counter.
        if (Gem* g = spawned->GetComponent<Gem>()) g->PickUp();
        // 3. The next one 0.2 real seconds later.
        co_await RealSeconds(0.2);
    }
}

namespace {
// The first Wall on `o` or its active descendants, as the row finds it once it runs.
const Wall* FirstWall(const SceneObject& o) {
    if (!o.activeSelf()) return nullptr;
    if (const Wall* w = o.GetComponent<Wall>()) return w;
    for (const Transform* child : o.transform().children())
        if (const Wall* w = FirstWall(child->object())) return w;
    return nullptr;
}

// Whether the showdown's ratio, rounded to tenths and never below 1, can equal `mul` exactly.
bool ReachableRatio(float mul) {
    const float tenths = std::nearbyint(10.0f * mul);
    return tenths >= 10.0f && tenths / 10.0f == mul;
}
}  // namespace

void FinalWall::CheckContent(ContentCheck& check) const {
    if (walls.empty()) {
        check.Problem("FinalWall.walls", "the wall row is empty; the boss would have no wall to fly to");
        return;
    }
    for (size_t i = 0; i < walls.size(); ++i) {
        const WallData& entry = walls[i];
        const std::string at = "FinalWall.walls[" + std::to_string(i) + "]";
        const std::string mul = ContentCheck::Number(entry.mul);
        if (!ReachableRatio(entry.mul))
            check.Problem(at + ".mul", mul + " is never the reward ratio (from 1 up, rounded to tenths): no punch "
                                             "stops the boss at this wall");
        if (i > 0 && entry.mul <= walls[i - 1].mul)
            check.Problem(at + ".mul", mul + " does not rise above the wall before (" +
                                           ContentCheck::Number(walls[i - 1].mul) +
                                           "); the row is flown in order, smallest multiplier first");
        if (!entry.wall)
            check.Problem(at + ".wall", "no wall object");
        else if (!FirstWall(*entry.wall))
            check.Problem(at + ".wall", entry.wall->name() +
                                            " carries no Wall, nor does an active object below it; it cannot break");
    }
}

}  // namespace gr
