// The shipped campaign: a level of its own for every level number the scene
// table covers, no two levels alike (nor one the other's mirror), difficulty
// rising from the first level to the last, every gate type and both power
// phases; and `gaterun campaign`, the generator that wrote it, writing it
// again the same from the same seed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BalanceCommand.h"
#include "flow/Gamemanager.h"
#include "flow/Level.h"
#include "opponents/Enemy.h"
#include "platform/core/Scene.h"
#include "platform/paths/PathCreator.h"
#include "runner/CharaterUpgradeSystem.h"
#include "runner/MultiplayerGate.h"
#include "runner/Obstacles.h"
#include "runner/PickObjects.h"
#include "support/Files.h"
#include "support/Gaterun.h"
#include "support/ShippedGame.h"

namespace {

namespace fs = std::filesystem;
using namespace gr;
using nlohmann::json;

// One object a runner meets: where along the path, on which side, and what it is.
struct Met {
    float distance;
    float offset;
    std::string what;  // "MUL 3", "pickup -4", "enemy 12", "obstacle", "post", ...
};

// What one level of the campaign is made of.
struct Made {
    int number = 0;
    std::string scene;
    float length = 0;
    int boss = 0;
    int enemies = 0, traps = 0, gaps = 0;
    std::set<std::string> gateTypes;
    std::vector<Met> met;  // by distance
};

void Gather(const SceneObject& o, const PathCreator& path, Made& made) {
    auto add = [&](const std::string& what) {
        const vec3 p = o.transform().position();
        const float d = path.GetClosestDistanceAlongPath(p);
        const vec3 dir = path.GetDirectionAtDistance(d, EndOfPathInstruction::Stop);
        const vec3 side = glm::normalize(glm::cross(vec3(0, 1, 0), dir));
        made.met.push_back({d, glm::dot(p - path.GetPointAtDistance(d, EndOfPathInstruction::Stop), side), what});
    };
    if (const auto* g = o.GetComponent<MultiplayerGate>()) {
        const std::string type = MultiplayerGate::Prefix(g->gateType);
        add(type + std::to_string(g->LEVEL_CHANGE));
        made.gateTypes.insert(type);
    } else if (const auto* p = o.GetComponent<PickObjects>()) {
        add("pickup " + std::to_string(p->LEVEL_CHANGE));
    } else if (o.GetComponent<Obstacles>()) {
        add(o.name().rfind("Post", 0) == 0 ? "post" : "obstacle");
    } else if (const auto* e = o.GetComponent<Enemy>()) {
        if (!e->isFinalEnemy) {
            add("enemy " + std::to_string(e->playerLevel));
            ++made.enemies;
        }
        return;
    }
    for (const Transform* c : o.transform().children()) Gather(c->object(), path, made);
}

// Every level of the campaign, in level-number order.
std::vector<Made> Campaign() {
    std::vector<BalanceLevel> levels;
    EXPECT_EQ(BalanceCommand::Levels(test::ShippedContent().string(), levels), "");
    std::vector<Made> out;
    std::map<std::string, std::unique_ptr<test::ShippedGame>> games;
    for (const BalanceLevel& l : levels) {
        auto& game = games[l.scene];
        if (!game) {
            game = std::make_unique<test::ShippedGame>();
            EXPECT_EQ(game->Load(l.scene), "");
        }
        const auto* gm = game->engine().activeScene().FindComponent<Gamemanager>(true);
        if (!gm || static_cast<size_t>(l.entry) >= gm->levels.size()) {
            ADD_FAILURE() << l.scene << " entry " << l.entry;
            continue;
        }
        const Level& level = *gm->levels[static_cast<size_t>(l.entry)];
        Made made;
        made.number = l.level;
        made.scene = l.scene;
        const PathCreator& path = *level.mainCharater->pathCreator;
        made.length = path.length();
        made.boss = level.mainEnemy->GetComponent<Enemy>()->playerLevel;
        for (const Transform* c : level.object().transform().children())
            if (c->object().name() == "TrackObjects") Gather(c->object(), path, made);
        std::sort(made.met.begin(), made.met.end(), [](const Met& a, const Met& b) { return a.distance < b.distance; });
        // A trap: an obstacle right behind a gate on its side; a gap: two obstacles side by side.
        for (size_t i = 0; i < made.met.size(); ++i)
            for (size_t j = i + 1; j < made.met.size() && made.met[j].distance - made.met[i].distance < 2; ++j) {
                const Met& a = made.met[i];
                const Met& b = made.met[j];
                const bool sameSide = std::abs(a.offset - b.offset) < 0.5f;
                if (b.what == "obstacle" && a.what.rfind("<sprite", 0) == 0 && sameSide) ++made.traps;
                if (a.what == "obstacle" && b.what == "obstacle" && std::abs(a.distance - b.distance) < 0.5f) ++made.gaps;
            }
        out.push_back(made);
    }
    return out;
}

// The level as rows of what is met, each row without its sides: a level and its mirror read alike.
std::vector<std::multiset<std::string>> Rows(const Made& made) {
    std::vector<std::multiset<std::string>> rows;
    float at = -100;
    for (const Met& m : made.met) {
        if (m.distance - at > 2.5f) {
            rows.emplace_back();
            at = m.distance;
        }
        rows.back().insert(m.what);
    }
    return rows;
}

TEST(CampaignTest, EveryLevelNumberOfTheTablePlaysALevelOfItsOwn) {
    std::vector<BalanceLevel> levels;
    ASSERT_EQ(BalanceCommand::Levels(test::ShippedContent().string(), levels), "");
    ASSERT_GE(levels.size(), 24u);
    std::set<std::pair<std::string, int>> seen;
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].level, static_cast<int>(i)) << "level numbers from 0 without a gap";
        EXPECT_TRUE(seen.insert({levels[i].scene, levels[i].entry}).second) << levels[i].scene << " " << levels[i].entry;
    }
    // And the last row goes on past them: the game has a scene for every level number.
    std::vector<LoadingSceneData> table;
    ASSERT_EQ(BalanceCommand::SceneTable(test::ShippedContent().string(), table), "");
    EXPECT_GE(table.back().maxLevel, 1000000);
}

TEST(CampaignTest, NoTwoLevelsAreAlikeNorMirrors) {
    const std::vector<Made> campaign = Campaign();
    ASSERT_GE(campaign.size(), 24u);
    std::map<std::vector<std::multiset<std::string>>, int> by;
    for (const Made& m : campaign) {
        const auto [it, fresh] = by.emplace(Rows(m), m.number);
        EXPECT_TRUE(fresh) << "level " << m.number << " reads like level " << it->second;
    }
}

TEST(CampaignTest, TheDifficultyRisesFromTheFirstLevelToTheLast) {
    const std::vector<Made> campaign = Campaign();
    ASSERT_GE(campaign.size(), 24u);
    for (size_t i = 1; i < campaign.size(); ++i)
        EXPECT_GT(campaign[i].boss, campaign[i - 1].boss) << "the boss of level " << campaign[i].number;
    // The first third against the last: longer tracks, more enemies, traps and narrow gaps.
    const size_t third = campaign.size() / 3;
    auto mean = [&](size_t from, auto get) {
        double sum = 0;
        for (size_t i = from; i < from + third; ++i) sum += get(campaign[i]);
        return sum / static_cast<double>(third);
    };
    const size_t last = campaign.size() - third;
    EXPECT_GT(mean(last, [](const Made& m) { return m.length; }), mean(0, [](const Made& m) { return m.length; }) + 40);
    EXPECT_GT(mean(last, [](const Made& m) { return m.enemies; }), 2 * mean(0, [](const Made& m) { return m.enemies; }));
    EXPECT_EQ(campaign[0].traps + campaign[0].gaps, 0);
    for (size_t i = last; i < campaign.size(); ++i) {
        EXPECT_GE(campaign[i].traps, 1) << "level " << campaign[i].number;
        EXPECT_GE(campaign[i].gaps, 1) << "level " << campaign[i].number;
    }
    // A runner nobody steers meets a post in the middle of the first row.
    for (const Made& m : campaign) {
        auto post = std::find_if(m.met.begin(), m.met.end(), [](const Met& x) { return x.what == "post"; });
        ASSERT_NE(post, m.met.end()) << "level " << m.number;
        EXPECT_LT(std::abs(post->offset), 0.1f);
        EXPECT_LT(post->distance - m.met.front().distance, 2.5f) << "level " << m.number;
    }
}

TEST(CampaignTest, EveryGateTypeAndBothPowerPhasesArePlayed) {
    const std::vector<Made> campaign = Campaign();
    std::set<std::string> types;
    std::set<std::string> scenes;
    for (const Made& m : campaign) {
        types.insert(m.gateTypes.begin(), m.gateTypes.end());
        scenes.insert(m.scene);
    }
    EXPECT_EQ(types.size(), 4u);
    std::set<bool> tapToCharge;
    for (const std::string& scene : scenes) {
        test::ShippedGame game;
        ASSERT_EQ(game.Load(scene), "");
        tapToCharge.insert(game.engine().activeScene().FindComponent<Gamemanager>(true)->useTapToChargeSlider);
    }
    EXPECT_EQ(tapToCharge, (std::set<bool>{false, true}));
}

// The shipped campaign is what `gaterun campaign` writes: run again on a copy, it writes the
// same scenes; a seed of its own gives another campaign that validates too. A scene named by
// two rows below the level count is refused.
TEST(CampaignTest, TheGeneratorWritesTheShippedCampaignAgain) {
    const fs::path dir = test::FreshDir("gr_campaign");
    const fs::path copy = dir / "content";
    fs::copy(test::ShippedContent(), copy, fs::copy_options::recursive);
    int code = 0;
    std::vector<BalanceLevel> levels;
    ASSERT_EQ(BalanceCommand::Levels(test::ShippedContent().string(), levels), "");
    const std::string count = std::to_string(levels.size());
    std::string out = test::Gaterun("campaign --content " + test::Quoted(copy.string()) + " --levels " + count, code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("content ok"), std::string::npos) << out;
    for (const char* scene : {"Meadow", "Harbor"}) {
        const std::string name = std::string("scenes/") + scene + ".json";
        EXPECT_EQ(test::ReadFile(copy / name), test::ReadFile(test::ShippedContent() / name)) << name;
    }

    out = test::Gaterun("campaign --content " + test::Quoted(copy.string()) + " --levels " + count + " --seed 7", code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(test::ReadFile(copy / "scenes/Meadow.json"), test::ReadFile(test::ShippedContent() / "scenes/Meadow.json"));

    json loading = json::parse(test::ReadFile(copy / "scenes/Loading.json"));
    for (json& o : loading["objects"])
        for (json& c : o["components"])
            if (c["type"] == "SceneLoader")
                c["loadingData"] = json::array({{{"maxLevel", 4}, {"sceneName", "Meadow"}},
                                                {{"maxLevel", 8}, {"sceneName", "Harbor"}},
                                                {{"maxLevel", 1000000}, {"sceneName", "Meadow"}}});
    test::WriteFile(copy / "scenes/Loading.json", loading.dump());
    const fs::path err = dir / "err.txt";
    test::Gaterun("campaign --content " + test::Quoted(copy.string()) + " --levels 10", code, err);
    EXPECT_EQ(code, 2);
    EXPECT_NE(test::ReadFile(err).find("Meadow is named by two rows of the scene table below level 10"),
              std::string::npos)
        << test::ReadFile(err);
    fs::remove_all(dir);
}

}  // namespace
