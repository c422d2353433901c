#include "app/LevelDesign.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/core/Math.h"
#include "platform/paths/VertexPath.h"
#include "runner/GateType.h"
#include "runner/MultiplayerGate.h"

namespace gr {

namespace {

using Json = nlohmann::ordered_json;

constexpr float kLane = 1.5f;         // the two lanes' offsets from the path
constexpr float kObstacleHalf = 1.3f; // half the obstacle template's width
// A trap's obstacle stands this far behind its gate, on the gate's lane: a runner through the
// gate is on it before it can steer clear.
constexpr float kTrapBehind = 1.0f;
constexpr long long kMaxLevel = 10000000;
// The campaign's curve of bosses: the first level's, and the growth from one level to the next.
constexpr double kFirstBoss = 20;
constexpr double kBossGrowth = 1.33;
constexpr const char* kCharacters[] = {"bruiser", "golem", "ninja", "pixie"};

long long Clamp(long long level) { return std::clamp<long long>(level, 1, kMaxLevel); }

// Numbers as the content files write them: three decimals at most.
double Tidy(double v) {
    const double r = std::round(v * 1000) / 1000;
    return r == 0 ? 0 : r;  // no "-0"
}
Json Vec(vec3 v) { return Json::array({Tidy(v.x), Tidy(v.y), Tidy(v.z)}); }

const char* TypeName(GateType t) {
    switch (t) {
        case GateType::MUL: return "MUL";
        case GateType::DIV: return "DIV";
        case GateType::SUB: return "SUB";
        case GateType::ADD: return "ADD";
    }
    return "MUL";
}
const char* GateFile(GateType t) {
    switch (t) {
        case GateType::MUL: return "templates/track/gates/mul.json";
        case GateType::DIV: return "templates/track/gates/div.json";
        case GateType::SUB: return "templates/track/gates/sub.json";
        case GateType::ADD: return "templates/track/gates/add.json";
    }
    return "templates/track/gates/mul.json";
}

struct Gate {
    GateType type;
    int n;
    long long Apply(long long level) const { return Clamp(MultiplayerGate::Apply(type, level, n)); }
};

// The level of one try at designing: the random source, the path, the objects placed and
// what the well-chosen path has reached.
class Designer {
public:
    Designer(int number, int count, uint32_t seed)
        : t_(count > 1 ? std::clamp(static_cast<float>(number) / static_cast<float>(count - 1), 0.f, 1.f) : 0.f),
          random_(seed) {}

    float Uniform(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(random_() % 1000000u) / 1000000.f;
    }
    int Int(int lo, int hi) { return lo + static_cast<int>(random_() % static_cast<uint32_t>(hi - lo + 1)); }
    bool Chance(float p) { return Uniform(0, 1) < p; }

    // The track's control points: gentle bends that grow with the difficulty, a straight finish.
    std::vector<vec3> Track() {
        const float length = 150 + 110 * t_ + Uniform(0, 12);
        const int segments = std::max(4, static_cast<int>(std::round(length / 36)));
        const float bend = 2.0f + 2.5f * t_;
        std::vector<vec3> points{vec3(0)};
        float x = 0;
        for (int i = 1; i <= segments; ++i) {
            const float z = length * static_cast<float>(i) / static_cast<float>(segments);
            if (i == 1)
                x = Uniform(-1, 1);
            else if (i < segments)
                x = std::clamp(x + Uniform(-3.5f, 3.5f), -bend, bend);
            points.push_back(vec3(Tidy(x), 0, Tidy(z)));
        }
        // The finish runs straight, so that the boss, the walls and the views line up.
        points.back().x = points[points.size() - 2].x;
        path_.Build(points, false, VertexPath::kDefaultSpacing);
        return points;
    }
    float length() const { return path_.length(); }

    // The world position at distance d, offset x across the path, and the heading there (degrees about y).
    vec3 At(float d, float x) const {
        const vec3 dir = path_.GetDirectionAtDistance(d, EndOfPathInstruction::Stop);
        vec3 side = glm::cross(vec3(0, 1, 0), dir);
        const float len = glm::length(side);
        side = len > 1e-6f ? side / len : vec3(1, 0, 0);
        return path_.GetPointAtDistance(d, EndOfPathInstruction::Stop) + side * x;
    }
    float Heading(float d) const {
        const vec3 dir = path_.GetDirectionAtDistance(d, EndOfPathInstruction::Stop);
        return glm::degrees(std::atan2(dir.x, dir.z));
    }

    Json Placed(const std::string& name, const char* file, float d, float x, float turn = 0, float up = 0) const {
        Json o;
        o["name"] = name;
        o["instance"] = file;
        o["position"] = Vec(At(d, x) + vec3(0, up, 0));
        o["rotation"] = Vec(vec3(0, Heading(d) + turn, 0));
        return o;
    }
    static std::string Where(float d, float x) {
        return std::to_string(static_cast<int>(std::round(d))) + (x < 0 ? " L" : " R");
    }

    void AddGate(float d, float x, Gate g) {
        Json o = Placed("Gate " + Where(d, x), GateFile(g.type), d, x);
        o["set"] = {{"MultiplayerGate", {{"LEVEL_CHANGE", g.n}}}};
        o["children"] = Json::array({{{"name", "Label"}, {"set", {{"Label", {{"text", MultiplayerGate::LabelText(g.type, g.n)}}}}}}});
        objects_.push_back(o);
        facts_.gateTypes.push_back(TypeName(g.type));
        ++facts_.gates;
    }
    void AddPost(float d) {
        objects_.push_back(Placed("Post " + std::to_string(static_cast<int>(std::round(d))), "templates/track/post.json", d, 0));
    }
    void AddPickup(float d, float x, int n) {
        Json o = Placed("Pickup " + Where(d, x), n >= 0 ? "templates/track/pickup.json" : "templates/track/pickupDown.json",
                        d, x);
        o["set"] = {{"PickObjects", {{"LEVEL_CHANGE", n}}}};
        o["children"] = Json::array(
            {{{"name", "Label"}, {"set", {{"Label", {{"text", (n >= 0 ? "+" : "") + std::to_string(n)}}}}}}});
        objects_.push_back(o);
    }
    void AddObstacle(float d, float x, const std::string& name) {
        objects_.push_back(Placed(name, "templates/track/obstacle.json", d, x));
    }
    // An enemy of this level, gaining the runner that beats it as much, in a form of its size.
    void AddEnemy(float d, float x, long long level) {
        const int l = static_cast<int>(Clamp(level));
        const char* character = kCharacters[static_cast<size_t>(Int(0, 3))];
        const char* size = l < 12 ? "Small" : l < 80 ? "Medium" : "Large";
        const double scale = l < 12 ? 1.0 : l < 80 ? 1.2 : 1.45;
        Json o = Placed("Enemy " + Where(d, x), "templates/enemies/grunt.json", d, x, 180);
        o["set"] = {{"Enemy",
                     {{"playerLevel", l},
                      {"LEVEL_CHANGE", l},
                      {"levelUpCharater", Json::array({{{"id", l},
                                                        {"objectToSpawn", std::string("templates/forms/") + character + size + ".json"},
                                                        {"scale", scale}}})}}}};
        objects_.push_back(o);
        ++facts_.enemies;
    }
    // Gems from d on, `count` of them 2.5 apart, at offset x.
    void AddGems(float d, float x, int count) {
        // A row of gems ends well before the next row, or the two read as one from the track.
        count = std::min(count, 1 + static_cast<int>(std::floor((spacing_ - 9) / 2.5f)));
        for (int i = 0; i < count; ++i) {
            const float at = d + 2.5f * static_cast<float>(i);
            objects_.push_back(Placed("Gem " + std::to_string(++facts_.gems), "templates/track/gem.json", at, x, 0, 1));
        }
    }

    // The gate that helps at the runner's level: ADD early on, MUL 2 or 3 once there is more to multiply.
    Gate GoodGate(long long p) {
        if (p <= 4) return {GateType::ADD, Int(3, 6)};
        if (p < 30 && Chance(0.5f)) return {GateType::ADD, static_cast<int>(p * 6 / 10) + Int(1, 4)};
        if (Chance(0.2f + 0.35f * t_)) return {GateType::MUL, 3};
        if (Chance(0.65f)) return {GateType::MUL, 2};
        return {GateType::ADD, static_cast<int>(p / 2) + Int(2, 6)};
    }
    // A gate worse than `good` at level p: one that hurts, or a lesser help.
    Gate WorseGate(long long p, Gate good) {
        for (int tries = 0; tries < 20; ++tries) {
            Gate g{GateType::SUB, std::max(2, static_cast<int>(p * 35 / 100))};
            const int pick = Int(0, 9);
            if (pick < 3 && p >= 4) g = {GateType::DIV, Int(2, 3)};
            else if (pick < 6) g = {GateType::SUB, std::max(2, static_cast<int>(p * Int(20, 50) / 100))};
            else if (pick < 8) g = {GateType::ADD, std::max(1, static_cast<int>((good.Apply(p) - p) * Int(20, 50) / 100))};
            else if (good.type == GateType::MUL && good.n == 3) g = {GateType::MUL, 2};
            if (g.Apply(p) < good.Apply(p)) return g;
        }
        return {GateType::DIV, 2};
    }

    // One row at distance d; the runner of the well-chosen path is at level p before it.
    // Returns the distance taken up beyond d.
    float Row(char kind, float d, long long& p) {
        const float good = Chance(0.5f) ? -kLane : kLane;
        const float bad = -good;
        ++facts_.rows;
        switch (kind) {
            case 'G': {
                const Gate g = GoodGate(p);
                AddGate(d, good, g);
                AddGate(d, bad, WorseGate(p, g));
                AddPost(d);
                p = g.Apply(p);
                if (Chance(0.6f + 0.3f * t_)) AddGems(d + 4, good, Int(2, 4) + static_cast<int>(std::round(2 * t_)));
                return 0;
            }
            case 'E': {
                const float f = std::clamp(0.45f + 0.45f * t_ + Uniform(-0.05f, 0.05f), 0.3f, 0.95f);
                const long long weak = std::max<long long>(1, std::min(p, static_cast<long long>(std::floor(static_cast<float>(p) * f))));
                const long long strong = p * 2 + Int(3, 9) + static_cast<long long>(static_cast<float>(p) * Uniform(0, 1.5f));
                AddEnemy(d, good, weak);
                AddEnemy(d, bad, strong);
                p = Clamp(p + weak);
                if (Chance(0.5f + 0.3f * t_)) AddGems(d + 4, good, Int(2, 3) + static_cast<int>(std::round(2 * t_)));
                return 0;
            }
            case 'P': {
                const int n = std::max(2, static_cast<int>(static_cast<float>(p) * Uniform(0.15f, 0.4f)));
                AddPickup(d, good, n);
                AddPickup(d, bad, -std::max(2, n * Int(8, 15) / 10));
                p = Clamp(p + n);
                return 0;
            }
            case 'O': {
                AddObstacle(d, bad, "Obstacle " + Where(d, bad));
                AddGems(d - 2.5f, good, 3);
                return 0;
            }
            case 'T': {
                // The tempting gate, and right behind it an obstacle on its lane, too close to
                // dodge once through the gate; the other gate is lesser.
                Gate tempt{GateType::MUL, 3};
                if (p < 8) tempt = {GateType::ADD, Int(8, 12)};
                Gate lesser = p < 8 ? Gate{GateType::ADD, Int(2, 5)} : Gate{GateType::MUL, 2};
                if (lesser.Apply(p) >= tempt.Apply(p)) lesser = {GateType::ADD, 1};
                AddGate(d, bad, tempt);
                AddGate(d, good, lesser);
                AddPost(d);
                AddObstacle(d + kTrapBehind, bad, "Trap " + Where(d + kTrapBehind, bad));
                p = lesser.Apply(p);
                ++facts_.traps;
                return kTrapBehind;
            }
            case 'N': {
                // Two obstacles with a narrow gap between them, on one lane; gems in the gap. The
                // gap narrows, but a large form (its capsule some 0.87 across the middle) still fits.
                const float half = 1.2f - 0.2f * t_;
                AddObstacle(d, good - (kObstacleHalf + half), "Obstacle " + Where(d, good - kObstacleHalf - half));
                AddObstacle(d, good + (kObstacleHalf + half), "Obstacle " + Where(d, good + kObstacleHalf + half));
                AddGems(d - 2.5f, good, 1);
                AddGems(d + 2.5f, good, 1);
                ++facts_.gaps;
                return 2.5f;
            }
        }
        return 0;
    }

    // The kind of the next row: gates most often, enemies more often later, traps and gaps
    // only after the first levels; never three of a kind in a row.
    char NextKind(const std::string& before) {
        struct Weight {
            char kind;
            float w;
        };
        const Weight weights[] = {{'G', 3}, {'E', 1.5f + 2.5f * t_}, {'P', 1}, {'O', 1},
                                  {'T', t_ >= 0.1f ? 0.8f + 1.5f * t_ : 0}, {'N', t_ >= 0.3f ? 0.6f + 1.2f * t_ : 0}};
        for (int tries = 0; tries < 50; ++tries) {
            float total = 0;
            for (const Weight& w : weights) total += w.w;
            float pick = Uniform(0, total);
            char kind = 'G';
            for (const Weight& w : weights) {
                if (pick < w.w) {
                    kind = w.kind;
                    break;
                }
                pick -= w.w;
            }
            const size_t n = before.size();
            if (n >= 2 && before[n - 1] == kind && before[n - 2] == kind) continue;
            return kind;
        }
        return 'G';
    }

    float t_;  // how far on in the campaign: 0 for the first level, 1 for the last
    float spacing_ = 17;  // between the rows of objects
    std::mt19937 random_;
    VertexPath path_;
    Json objects_ = Json::array();
    LevelFacts facts_;
};

}  // namespace

Json LevelDesign::Design(const std::string& name, const std::string& frame, int number, int count, int previousBoss,
                         uint32_t seed, LevelFacts& facts) {
    // Tries until the level keeps its promises: a boss stronger than the last, below the
    // well-chosen path by the margin.
    for (uint32_t attempt = 0;; ++attempt) {
        Designer d(number, count, seed * 7919u + static_cast<uint32_t>(number) * 104729u + attempt * 15485863u);
        const std::vector<vec3> points = d.Track();
        const float length = d.length();
        const float end = length - 14;  // where the run ends, before the boss
        long long p = 1;
        std::string kinds;
        d.spacing_ = 17 - 4 * d.t_;
        float at = 22;
        for (char kind = 'G'; at < end - 18; kind = d.NextKind(kinds)) {
            kinds += kind;
            at += d.Row(kind, at, p) + d.spacing_ + d.Uniform(0, 1);
        }
        // The boss: under the path by the margin, near the campaign's curve, above the last one.
        const float margin = 1.55f - 0.4f * d.t_;
        const double target = kFirstBoss * std::pow(kBossGrowth, number);
        const long long byPath = static_cast<long long>(std::floor(static_cast<float>(p) / margin));
        const long long boss = std::max<long long>(previousBoss + 1, std::min<long long>(byPath, std::llround(target * 1.25)));
        const bool nearCurve = static_cast<double>(byPath) >= target * 0.85 && static_cast<double>(byPath) <= target * 1.4;
        // The marks of a harder level: traps after the first levels, narrow gaps after a third,
        // more enemies.
        const bool marked = d.facts_.traps >= (d.t_ >= 0.12f ? 1 : 0) && d.facts_.gaps >= (d.t_ >= 0.3f ? 1 : 0) &&
                            d.facts_.enemies >= static_cast<int>(std::round(8 * d.t_));
        const bool sound = nearCurve && marked && static_cast<float>(p) >= static_cast<float>(boss) * 1.1f &&
                           d.facts_.gems >= 10 + static_cast<int>(15 * d.t_) && d.facts_.gems <= 50 && boss < kMaxLevel;
        if (!sound && attempt + 1 < static_cast<uint32_t>(kTries)) continue;

        facts = d.facts_;
        facts.tries = static_cast<int>(attempt) + 1;
        facts.kept = sound;
        facts.trackLength = length;
        facts.bestPath = p;
        facts.boss = static_cast<int>(boss);

        // The level: the template's children changed to this track, and the objects added.
        Json track = Json::array();
        for (const vec3& v : points) track.push_back(Vec(v));
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (float s = 0; s <= length; s += 1) {
            const vec3 q = d.At(s, 0);
            minX = std::min(minX, q.x), maxX = std::max(maxX, q.x), minZ = std::min(minZ, q.z), maxZ = std::max(maxZ, q.z);
        }
        const char* character = kCharacters[static_cast<size_t>(number) % 4];
        Json level;
        level["name"] = name;
        level["instance"] = frame;
        level["children"] = Json::array(
            {{{"name", "Track"}, {"set", {{"PathCreator", {{"points", track}}}}}},
             {{"name", "Ground"},
              {"position", Vec(vec3((minX + maxX) / 2, -0.6f, (minZ + maxZ) / 2))},
              {"scale", Vec(vec3(24, 1, maxZ - minZ + 40))}},
             {{"name", "TrackObjects"}, {"children", d.objects_}},
             {{"name", "EndPosition"}, {"position", Vec(d.At(end, 0))}},
             {{"name", "Boss"},
              {"position", Vec(d.At(length - 6, 0))},
              {"rotation", Vec(vec3(0, d.Heading(length - 6) + 180, 0))},
              {"set",
               {{"Enemy",
                 {{"playerLevel", boss},
                  {"LEVEL_CHANGE", 0},
                  {"levelUpCharater", Json::array({{{"id", boss},
                                                    {"objectToSpawn", std::string("templates/forms/") + character + "Large.json"},
                                                    {"scale", 1.6}}})}}}}}},
             {{"name", "FinalWall"}, {"position", Vec(d.At(length, 0))}, {"rotation", Vec(vec3(0, d.Heading(length), 0))}},
             {{"name", "Views"}, {"children", Json::array({{{"name", "WinView"}, {"position", Vec(d.At(end - 6, 0) + vec3(0, 4, 0))}}})}}});
        return level;
    }
}

}  // namespace gr
