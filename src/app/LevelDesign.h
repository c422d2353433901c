#pragma once
// Designs one level of the campaign (`gaterun campaign`, docs/authoring.md):
// a level object that instances a level template and fills it in, harder the
// further on in the campaign it is. It works out, row by row, the path a
// runner that chooses well takes, starting from level 1 (a player with no
// upgrades):
//
//   - the track: longer from level to level (about 150 units at the start,
//     260 at the end), bending more, its rows of objects closer together;
//   - the first row is always a gate pair with a post between the gates, so
//     a runner nobody steers is beaten there;
//   - rows of a gate pair (MUL and ADD that help, DIV and SUB that hurt, or a
//     choice between two that help), an enemy pair (one the runner beats and
//     gains from, one far stronger), a pickup pair (+N, -N), an obstacle on
//     one lane with gems on the other, a trap (a tempting gate with a danger
//     close behind it on its lane, the other gate lesser) and a narrow gap
//     between two obstacles; enemies come more often and nearer the runner's
//     own level, traps and gaps only after the first levels, gaps narrowing;
//   - the good side changes at random from row to row, gems follow it;
//   - the boss: below the level of the well-chosen path by a margin that
//     shrinks from 1.55 to 1.15, and above the previous level's boss.
//
// Everything follows from the level number and the seed: the same arguments
// give the same level.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gr {

// What a designed level is made of, for the command's report and the tests.
struct LevelFacts {
    float trackLength = 0;  // path units
    int rows = 0;
    int gates = 0, enemies = 0, traps = 0, gaps = 0, gems = 0;
    std::vector<std::string> gateTypes;  // of every gate, "MUL", "DIV", "SUB", "ADD"
    long long bestPath = 1;  // the level of the well-chosen path at the boss
    int boss = 0;
    int tries = 0;           // designs tried until one kept every promise
    bool kept = true;        // false when none did within LevelDesign::kTries (the last is given)
};

class LevelDesign {
public:
    // Designs tried for one level before giving up.
    static constexpr int kTries = 2000;

    // The level object named `name` on the template `frame`, played at `number` of a campaign
    // of `count` levels, with a boss stronger than `previousBoss`; its facts in `facts`.
    static nlohmann::ordered_json Design(const std::string& name, const std::string& frame, int number, int count,
                                         int previousBoss, uint32_t seed, LevelFacts& facts);
};

}  // namespace gr
