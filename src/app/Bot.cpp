#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <typeinfo>

#include "collection/ChangeCharacter.h"
#include "collection/CharacterFreeUnlockSystem.h"
#include "collection/CharacterUnlockSystem.h"
#include "flow/Gamemanager.h"
#include "flow/Level.h"
#include "opponents/Enemy.h"
#include "opponents/Slider3D.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/paths/PathCreator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/services/LocalServices.h"
#include "platform/ui/Button.h"
#include "runner/CharaterUpgradeSystem.h"
#include "runner/Gem.h"
#include "runner/LevelMath.h"
#include "runner/MultiplayerGate.h"
#include "runner/Obstacles.h"
#include "runner/PickObjects.h"

namespace gr {

namespace {

constexpr const char* kController = "Gamemanager";
// Objects this close along the path are met together (a gate pair, a gem beside an obstacle).
constexpr float kRowGap = 2.5f;
// An object this far behind the form's middle has been passed.
constexpr float kPassed = 1.5f;
// Half width assumed for an object whose collider cannot be read.
constexpr float kDefaultHalfWidth = 0.6f;
// What the plan is worth: a doubling of the level counts as ten gems.
constexpr double kLevelWeight = 10;
constexpr double kBeaten = -1e6;
// Moving the form costs a little, so that of equal plans the nearer lane wins.
constexpr double kMoveCost = 0.01;

bool WiredTo(const Button& b, const char* targetClass, const char* op) {
    for (const auto& w : b.onClick.wired()) {
        const Component* target = w.target.get();
        if (target && w.op == op && std::strcmp(target->TypeName(), targetClass) == 0) return true;
    }
    return false;
}

// One look through the active part of a scene, in order, for the first clickable button
// wired to each of `ops` of a `targetClass`. Which classes of component are buttons is
// learnt once per class: a dynamic_cast costs more than all else the look does.
class ButtonSearch {
public:
    ButtonSearch(const char* targetClass, std::span<const char* const> ops, std::span<Button*> found)
        : targetClass_(targetClass), ops_(ops), found_(found) {}

    // Looks under `o` (itself active); true once the first op's button is found.
    bool In(const SceneObject& o) {
        for (const auto& c : o.components())
            if (Button* b = AsButton(*c); b && !c->destroyedFlag() && b->isActiveAndEnabled() && b->interactable)
                for (size_t k = 0; k < ops_.size(); ++k)
                    if (!found_[k] && WiredTo(*b, targetClass_, ops_[k])) {
                        found_[k] = b;
                        if (k == 0) return true;
                    }
        for (const Transform* child : o.transform().children())
            if (child->object().activeSelf() && In(child->object())) return true;
        return false;
    }

private:
    static constexpr size_t kSlots = 64;  // a power of two; more classes than a scene has
    struct Kind {
        const std::type_info* type = nullptr;
        bool button = false;
    };
    Button* AsButton(Component& c) {
        const std::type_info* type = &typeid(c);
        size_t slot = (reinterpret_cast<uintptr_t>(type) >> 4) & (kSlots - 1);
        for (size_t probes = 0; probes < kSlots; ++probes, slot = (slot + 1) & (kSlots - 1)) {
            Kind& k = kinds_[slot];
            if (k.type == type) return k.button ? static_cast<Button*>(&c) : nullptr;
            if (k.type) continue;
            Button* b = dynamic_cast<Button*>(&c);
            k = Kind{type, b != nullptr};
            return b;
        }
        return dynamic_cast<Button*>(&c);  // every slot taken: ask the slow way
    }

    const char* targetClass_;
    std::span<const char* const> ops_;
    std::span<Button*> found_;
    std::array<Kind, kSlots> kinds_{};
};

int Ends(Engine& engine) { return engine.journal().Count("win") + engine.journal().Count("loss"); }

// The object's button when it can be clicked now.
Button* Clickable(SceneObject* o) {
    if (!o || !o->activeInHierarchy()) return nullptr;
    Button* b = o->GetComponent<Button>();
    return b && b->isActiveAndEnabled() && b->interactable ? b : nullptr;
}
Button* Clickable(Button* b) { return b ? Clickable(&b->object()) : nullptr; }

// An advertisement of the local services is on screen.
bool AdOpen(Engine& engine) {
    const auto* local = dynamic_cast<const LocalServices*>(engine.services());
    return local && local->openAds() > 0;
}

// Half the width across the track of an object's first collider, in world units.
float HalfWidthOf(const SceneObject& o) {
    const Collider* c = o.GetComponent<Collider>();
    if (!c) return kDefaultHalfWidth;
    const vec3 s = glm::abs(o.transform().lossyScale());
    if (auto* box = dynamic_cast<const BoxCollider*>(c)) return std::abs(box->size.get().x) * s.x * 0.5f;
    if (auto* sphere = dynamic_cast<const SphereCollider*>(c)) return sphere->radius * std::max({s.x, s.y, s.z});
    if (auto* capsule = dynamic_cast<const CapsuleCollider*>(c)) return capsule->radius * std::max(s.x, s.z);
    return kDefaultHalfWidth;
}

// States a search can reach in rows 1 to `rows` - 1 with `lanes` lanes a row.
constexpr size_t SearchStates(size_t lanes, int rows) {
    size_t states = 0, row = 1;
    for (int r = 1; r < rows; ++r) states += row *= lanes;
    return states;
}

}  // namespace

Bot::Bot(int scanEvery) : scanEvery_(scanEvery < 1 ? 1 : scanEvery), weighed_(kWeighedSlots) {
    static_assert(kWeighedSlots >= 2 * SearchStates(kLanes, kMaxRows) && (kWeighedSlots & (kWeighedSlots - 1)) == 0,
                  "the weighed states fit at under half load");
    track_.reserve(128);
    touched_.reserve(kMaxRows * kLanes * 4);
}

void Bot::SceneLoaded(Engine& engine) {
    startClicked_ = false;
    leaveClicked_ = false;
    endsAtLoad_ = Ends(engine);
    winsAtLoad_ = engine.journal().Count("win");
    ++attempts_;
    upgradeTried_ = false;
    startScans_ = 0;
    claimTried_ = false;
    pick_ = Pick::Idle;
    pickClaimTried_ = false;
    picker_ = engine.activeScene().FindComponent<ChangeCharacter>();
    countdown_ = 0;
    runner_.reset();
    built_ = false;
    pressed_ = false;
    released_ = false;
    tapHeld_ = false;
    pointer_ = vec2(kPressX, kPressY);
    target_ = 0;
    next_ = 0;
    track_.clear();
    rowCount_ = 0;
}

void Bot::Step(Engine& engine) {
    Drive(engine);
    Power(engine);
    if (countdown_ > 0) {
        --countdown_;
        return;
    }
    countdown_ = scanEvery_ - 1;
    if (leaveClicked_ || AdOpen(engine)) return;
    if (Ends(engine) != endsAtLoad_)
        Leave(engine);
    else if (!startClicked_)
        StartScreen(engine);
}

void Bot::StartScreen(Engine& engine) {
    Button* start = FindWired(engine, kController, "GameStart");
    if (!start && pick_ == Pick::Idle) return;  // not on the start screen (yet)
    // The upgrade button shows a frame after the screen: look again one scan later.
    if (++startScans_ < 2) return;
    if (!upgradeTried_) {
        upgradeTried_ = true;
        if (Button* up = FindWired(engine, kController, "LevelUpCharacter"); up && up->Click()) {
            ++clicks_;
            return;
        }
    }
    if (!PickCharacter()) return;
    if (start && start->Click()) {
        startClicked_ = true;
        ++clicks_;
    }
}

bool Bot::PickCharacter() {
    ChangeCharacter* cc = picker_.get();
    if (pick_ == Pick::Done) return true;
    if (!cc || attempts_ % 3 != 0) {
        pick_ = Pick::Done;
        return true;
    }
    auto click = [this](Button* b) {
        if (b && b->Click()) ++clicks_;
    };
    switch (pick_) {
        case Pick::Idle:
            // The selection button shows only with two characters or more.
            if (Button* open = Clickable(cc->monsterButton.get())) {
                click(open);
                pick_ = Pick::Opened;
                return false;
            }
            pick_ = Pick::Done;
            return true;
        case Pick::Opened:
            click(Clickable(cc->nextButton.get()));
            pick_ = Pick::Browsed;
            return false;
        case Pick::Browsed:
            // Selecting (directly or after a claim) closes the view.
            if (!Clickable(cc->nextButton.get())) {
                pick_ = Pick::Done;
                return true;
            }
            if (Button* select = Clickable(cc->selectButton.get())) {
                click(select);
            } else if (Button* claim = Clickable(cc->claimButton.get()); claim && !pickClaimTried_) {
                pickClaimTried_ = true;
                click(claim);
            } else {
                // Not claimed: browse on to an owned one (the first character always is).
                click(Clickable(cc->nextButton.get()));
            }
            return false;
        case Pick::Done: break;
    }
    return true;
}

void Bot::Leave(Engine& engine) {
    if (!claimTried_ && engine.journal().Count("win") > winsAtLoad_) {
        if (Button* claim = OfferedClaim(); claim && claim->Click()) {
            claimTried_ = true;
            ++clicks_;
            return;
        }
    }
    if (Button* b = FindWired(engine, kController, "ReloadScene", "RetryLevel"); b && b->Click()) {
        leaveClicked_ = true;
        ++clicks_;
    }
}

Button* Bot::OfferedClaim() const {
    if (const CharacterUnlockSystem* unlock = CharacterUnlockSystem::instance.get()) {
        if (Button* b = Clickable(unlock->unlockFreeButton.get())) return b;
        return Clickable(unlock->unlockButton.get());
    }
    if (const CharacterFreeUnlockSystem* claim = CharacterFreeUnlockSystem::instance.get()) {
        // A side whose claim button shows holds a character not owned yet; sides take turns.
        SceneObject* first = claim->claimButton_left.get();
        SceneObject* second = claim->claimButton_right.get();
        if (attempts_ % 2) std::swap(first, second);
        if (Button* b = Clickable(first)) return b;
        return Clickable(second);
    }
    return nullptr;
}

Button* Bot::FindWired(Engine& engine, const char* targetClass, const char* op) {
    return FindWired(engine, targetClass, op, nullptr);
}

Button* Bot::FindWired(Engine& engine, const char* targetClass, const char* op, const char* otherwise) {
    const std::array<const char*, 2> ops{op, otherwise};
    std::array<Button*, 2> found{};
    const size_t asked = otherwise ? 2 : 1;
    ButtonSearch search(targetClass, std::span(ops).first(asked), std::span(found).first(asked));
    for (const SceneObject* root : engine.activeScene().roots())
        if (root->activeSelf() && search.In(*root)) break;
    return found[0] ? found[0] : found[1];
}

// ---------------------------------------------------------------- power phase

void Bot::Power(Engine& engine) {
    // Only once the run's drag has ended: the showdown follows the end of the track.
    if (!released_) return;
    Input& input = engine.input();
    if (tapHeld_) {
        input.Release(pointer_);
        tapHeld_ = false;
        return;
    }
    Gamemanager* gm = Gamemanager::instance.get();
    if (!gm) return;
    if (SceneObject* meter = gm->currentslider.get(); meter && meter->activeInHierarchy()) {
        Slider3D* s = meter->GetComponent<Slider3D>();
        if (!s || !s->MoveSlider || !s->enabled() || s->maxRotValue == 0 || s->minRotValue > s->maxRotValue) return;
        // The tap is seen after the next frame's swing: judge the needle where it will be.
        const float step = static_cast<float>(engine.clock().deltaTime()) * s->speedFac;
        const float next = std::clamp(s->rot + (s->flag ? step : -step), s->minRotValue, s->maxRotValue);
        const float lo = std::abs(s->minRotValue), hi = s->maxRotValue;
        const float value = (hi - (std::abs(next) + (lo - (lo + std::abs(hi)) * 0.5f))) / hi;
        if (value < kTapAt) return;
    } else if (SceneObject* panel = gm->tapToCharageSliderPanel.get(); !panel || !panel->activeInHierarchy()) {
        return;
    }
    input.Press(pointer_);
    tapHeld_ = true;
}

// ---------------------------------------------------------------- steering

bool Bot::FindRunner() {
    Gamemanager* gm = Gamemanager::instance.get();
    if (!gm) return false;
    if (Level* level = gm->level.get()) runner_ = level->mainCharater;
    if (!runner_) runner_ = gm->charater;
    return static_cast<bool>(runner_);
}

void Bot::Drive(Engine& engine) {
    if (released_) return;
    if (!runner_ && !FindRunner()) return;
    const CharaterUpgradeSystem& r = *runner_;
    Input& input = engine.input();
    if (!pressed_) {
        // The run begins after the start tap (and an interstitial, when there is one).
        if (!r.isGameStart || r.isPlayerDead) return;
        if (!built_) BuildTrack(r);
        input.Press(pointer_);
        pressed_ = true;
        return;
    }
    if (!r.isGameStart || r.isPlayerDead) {
        input.Release(pointer_);
        released_ = true;
        return;
    }
    const SceneObject* form = r.currentCharacter.get();
    const float width = engine.screenSize().x;
    if (!form || !r.pathCreator || !(r.xTotal > 0) || r.dragSpeed == 0 || !(width > 0)) return;
    const float x = form->transform().localPosition().x;
    if (const auto* capsule = form->GetComponent<CapsuleCollider>())
        radius_ = capsule->radius * std::abs(form->transform().lossyScale().x);
    target_ = GatherRows(r) > 0 ? Plan(r) : x;

    const float step = kLateralSpeed * static_cast<float>(std::max(engine.clock().deltaTime(), 1.0 / 240));
    const float delta = std::clamp(target_ - x, -step, step);
    if (std::abs(delta) < 1e-4f) return;
    pointer_.x += delta / r.xTotal * width / r.dragSpeed;
    input.Move(pointer_);
}

void Bot::BuildTrack(const CharaterUpgradeSystem& runner) {
    built_ = true;
    ++trackBuilds_;
    track_.clear();
    next_ = 0;
    // The level holding the runner: its parent when it has one, else the runner's own tree.
    const Transform* top = &runner.object().transform();
    if (const Transform* parent = top->parent()) top = parent;
    Collect(top->object(), runner);
    std::stable_sort(track_.begin(), track_.end(),
                     [](const TrackObject& a, const TrackObject& b) { return a.distance < b.distance; });
}

void Bot::Collect(const SceneObject& o, const CharaterUpgradeSystem& runner) {
    if (!o.activeInHierarchy()) return;
    const PathCreator& path = *runner.pathCreator;
    auto add = [&](Kind kind, Component* c, float halfWidth) {
        const vec3 p = o.transform().position();
        const float d = path.GetClosestDistanceAlongPath(p);
        const vec3 dir = path.GetDirectionAtDistance(d, runner.endOfPathInstruction);
        vec3 side = glm::cross(vec3(0, 1, 0), dir);
        const float len = glm::length(side);
        side = len > 1e-6f ? side / len : vec3(1, 0, 0);
        const float offset = glm::dot(p - path.GetPointAtDistance(d, runner.endOfPathInstruction), side);
        track_.push_back({kind, Ref<Component>(c), d, offset, halfWidth});
    };
    if (auto* g = o.GetComponent<MultiplayerGate>()) add(Kind::Gate, g, HalfWidthOf(o));
    else if (auto* p = o.GetComponent<PickObjects>()) add(Kind::Pickup, p, HalfWidthOf(o));
    else if (auto* ob = o.GetComponent<Obstacles>()) add(Kind::Obstacle, ob, HalfWidthOf(o));
    else if (auto* gem = o.GetComponent<Gem>()) add(Kind::Gem, gem, HalfWidthOf(o));
    else if (auto* e = o.GetComponent<Enemy>()) {
        // The boss is met in the showdown, not on the track.
        if (!e->isFinalEnemy) {
            const auto& kids = o.transform().children();
            add(Kind::Enemy, e, kids.empty() ? kDefaultHalfWidth : HalfWidthOf(kids.front()->object()));
        }
        return;
    }
    for (const Transform* child : o.transform().children()) {
        if (&child->object() == runner.currentCharacter.get()) continue;
        Collect(child->object(), runner);
    }
}

bool Bot::Live(const TrackObject& t) {
    Component* c = t.component.get();
    if (!c || !c->object().activeInHierarchy()) return false;
    switch (t.kind) {
        case Kind::Gate: return static_cast<MultiplayerGate*>(c)->isActive;
        case Kind::Enemy: return !static_cast<Enemy*>(c)->isDead;
        default: return true;
    }
}

int Bot::GatherRows(const CharaterUpgradeSystem& runner) {
    const float at = runner.distanceTravelled;
    const float end = runner.endPosition ? runner.endPositionDistance : runner.pathCreator->length();
    while (next_ < track_.size() && track_[next_].distance < at - kPassed) ++next_;
    rowCount_ = 0;
    for (size_t i = next_; i < track_.size(); ++i) {
        const TrackObject& t = track_[i];
        if (t.distance > at + kLookAhead || t.distance > end) break;
        if (!Live(t)) continue;
        if (rowCount_ > 0 && t.distance - rows_[rowCount_ - 1].distance <= kRowGap) {
            Row& row = rows_[rowCount_ - 1];
            row.count = i + 1 - row.first;
            continue;
        }
        if (rowCount_ == kMaxRows) break;
        rows_[rowCount_++] = Row{i, 1, t.distance};
    }
    return rowCount_;
}

float Bot::Plan(const CharaterUpgradeSystem& runner) {
    for (int i = 0; i < kLanes; ++i)
        lanes_[i] = runner.xMin + (runner.xMax - runner.xMin) * static_cast<float>(i) / (kLanes - 1);
    const float speed = std::max(runner.isPunchTime ? runner.punchTimeMovementSpeed : runner.movementSpeed, 1.f);
    const float x = runner.currentCharacter->transform().localPosition().x;
    const long long level = ClampLevel(runner.playerLevel);
    const Row& first = rows_[0];
    PlanKey(runner, speed, keyScratch_);
    if (keyScratch_ != planKey_) {
        planKey_.swap(keyScratch_);
        // A fresh search: what each lane touches, how far the form can move between rows,
        // and no state weighed yet.
        Touch();
        for (int r = 1; r < rowCount_; ++r)
            reach_[static_cast<size_t>(r)] =
                std::max(0.f, rows_[static_cast<size_t>(r)].distance - rows_[static_cast<size_t>(r) - 1].distance) /
                    speed * kLateralSpeed +
                (lanes_[kLanes - 1] - lanes_[0]) / (2 * (kLanes - 1));
        if (++searchStamp_ == 0) {
            for (Weighed& w : weighed_) w.stamp = 0;
            searchStamp_ = 1;
        }
        for (int i = 0; i < kLanes; ++i) {
            long long l = level;
            int g = 0;
            // Being beaten later is still better than sooner: the plan may change on the way.
            laneScores_[static_cast<size_t>(i)] = Meet(0, i, l, g) ? Search(1, i, l, g) : kBeaten;
        }
    }
    // How far the finger can move the form before the first row is met; the lane nearest
    // the form is always within half a lane step.
    const float reach = std::max(0.f, first.distance - runner.distanceTravelled) / speed * kLateralSpeed +
                        (lanes_[kLanes - 1] - lanes_[0]) / (2 * (kLanes - 1));
    float choice = x;
    double best = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < lanes_.size(); ++i) {
        if (std::abs(lanes_[i] - x) > reach) continue;
        const double score = laneScores_[i] - kMoveCost * std::abs(lanes_[i] - x);
        if (score > best) {
            best = score;
            choice = lanes_[i];
        }
    }
    return choice;
}

void Bot::PlanKey(const CharaterUpgradeSystem& runner, float speed, std::vector<uint64_t>& key) const {
    auto bits = [](float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return uint64_t(b);
    };
    key.clear();
    key.push_back(uint64_t(trackBuilds_));
    key.push_back(uint64_t(ClampLevel(runner.playerLevel)));
    key.push_back(bits(speed));
    key.push_back(bits(radius_));
    for (float lane : lanes_) key.push_back(bits(lane));
    for (int r = 0; r < rowCount_; ++r) {
        const Row& row = rows_[static_cast<size_t>(r)];
        key.push_back(row.first);
        key.push_back(row.count);
        key.push_back(bits(row.distance));
        for (size_t i = row.first; i < row.first + row.count; ++i) {
            const TrackObject& t = track_[i];
            if (!Live(t)) {
                key.push_back(0);
                continue;
            }
            const Component* c = t.component.get();
            switch (t.kind) {
                case Kind::Gate: {
                    const auto* g = static_cast<const MultiplayerGate*>(c);
                    key.push_back(1 + (uint64_t(static_cast<uint32_t>(g->gateType)) << 8) +
                                  (uint64_t(static_cast<uint32_t>(g->LEVEL_CHANGE)) << 32));
                    break;
                }
                case Kind::Pickup:
                    key.push_back(1 + (uint64_t(static_cast<uint32_t>(static_cast<const PickObjects*>(c)->LEVEL_CHANGE)) << 32));
                    break;
                case Kind::Enemy: {
                    const auto* e = static_cast<const Enemy*>(c);
                    key.push_back(1 + (uint64_t(static_cast<uint32_t>(e->playerLevel)) << 32));
                    key.push_back(uint64_t(static_cast<uint32_t>(e->LEVEL_CHANGE)));
                    break;
                }
                default: key.push_back(1); break;
            }
        }
    }
}

void Bot::Touch() {
    touched_.clear();
    for (int r = 0; r < rowCount_; ++r) {
        const Row& row = rows_[static_cast<size_t>(r)];
        auto& from = touchedFrom_[static_cast<size_t>(r)];
        for (int lane = 0; lane < kLanes; ++lane) {
            from[static_cast<size_t>(lane)] = touched_.size();
            for (size_t i = row.first; i < row.first + row.count; ++i) {
                const TrackObject& t = track_[i];
                if (Live(t) && std::abs(lanes_[static_cast<size_t>(lane)] - t.offset) < t.halfWidth + radius_)
                    touched_.push_back(i);
            }
        }
        from[kLanes] = touched_.size();
    }
}

bool Bot::Meet(int r, int lane, long long& level, int& gems) const {
    const auto& from = touchedFrom_[static_cast<size_t>(r)];
    for (size_t k = from[static_cast<size_t>(lane)]; k < from[static_cast<size_t>(lane) + 1]; ++k) {
        const TrackObject& t = track_[touched_[k]];
        Component* c = t.component.get();
        switch (t.kind) {
            case Kind::Gate: {
                const auto* g = static_cast<const MultiplayerGate*>(c);
                level = ClampLevel(MultiplayerGate::Apply(g->gateType, level, g->LEVEL_CHANGE));
                break;
            }
            case Kind::Pickup: level = ClampLevel(level + static_cast<const PickObjects*>(c)->LEVEL_CHANGE); break;
            case Kind::Obstacle: return false;
            case Kind::Enemy: {
                const auto* e = static_cast<const Enemy*>(c);
                if (level < e->playerLevel) return false;  // a tie goes to the runner
                level = ClampLevel(level + e->LEVEL_CHANGE);
                break;
            }
            case Kind::Gem: ++gems; break;
        }
    }
    return true;
}

double Bot::Search(int r, int from, long long level, int gems) {
    if (r >= rowCount_) return kLevelWeight * std::log2(static_cast<double>(level)) + gems;
    // A state met before in this search scores as it did then.
    uint64_t h = static_cast<uint64_t>(level) * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<uint64_t>(static_cast<uint32_t>(gems)) << 8 | static_cast<uint64_t>(r * kLanes + from)) *
         0xC2B2AE3D27D4EB4Full;
    size_t slot = static_cast<size_t>(h >> 40) & (kWeighedSlots - 1);
    while (weighed_[slot].stamp == searchStamp_) {
        const Weighed& w = weighed_[slot];
        if (w.row == r && w.lane == from && w.level == level && w.gems == gems) return w.score;
        slot = (slot + 1) & (kWeighedSlots - 1);
    }
    const float fromX = lanes_[static_cast<size_t>(from)];
    const float reach = reach_[static_cast<size_t>(r)];
    double best = -std::numeric_limits<double>::infinity();
    for (int lane = 0; lane < kLanes; ++lane) {
        const float x = lanes_[static_cast<size_t>(lane)];
        if (std::abs(x - fromX) > reach) continue;
        long long l = level;
        int g = gems;
        // Being beaten later is still better than sooner: the plan may change on the way.
        double score = Meet(r, lane, l, g) ? Search(r + 1, lane, l, g) : kBeaten + r;
        score -= kMoveCost * std::abs(x - fromX);
        if (score > best) best = score;
    }
    // The deeper rows' states went in after this slot was found free, maybe into it.
    while (weighed_[slot].stamp == searchStamp_) slot = (slot + 1) & (kWeighedSlots - 1);
    weighed_[slot] = Weighed{searchStamp_, r, from, gems, level, best};
    return best;
}

}  // namespace gr
