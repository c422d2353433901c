// The bot plays each shipped level through the real program: a fresh data
// folder with "level" set to the level's number, a headless run of a minute,
// and the summary it prints.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BalanceCommand.h"
#include "app/Bot.h"
#include "flow/Gamemanager.h"
#include "flow/Level.h"
#include "hud/FlyingText.h"
#include "opponents/Enemy.h"
#include "opponents/FinalWall.h"
#include "opponents/Wall.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "runner/CharaterUpgradeSystem.h"
#include "support/Gaterun.h"
#include "support/ShippedGame.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kShipped = gr::test::ShippedContent();
using gr::test::Gaterun;

// Where each saved level number is played: the scene and the level of its list (as the scene
// table gives them, app/BalanceCommand.h), and whether the scene swings the power meter (Meadow)
// or has the tap-to-charge bar (Harbor).
struct ShippedLevel {
    int number;
    std::string scene;
    size_t index;
    bool meter;
};
std::vector<ShippedLevel> ShippedLevels() {
    std::vector<gr::BalanceLevel> campaign;
    EXPECT_EQ(gr::BalanceCommand::Levels(kShipped.string(), campaign), "");
    std::map<std::string, bool> meter;
    std::vector<ShippedLevel> out;
    for (const gr::BalanceLevel& l : campaign) {
        if (!meter.count(l.scene)) {
            gr::test::ShippedGame game;
            EXPECT_EQ(game.Load(l.scene), "");
            const auto* gm = game.engine().activeScene().FindComponent<gr::Gamemanager>(true);
            meter[l.scene] = gm && !gm->useTapToChargeSlider;
        }
        out.push_back({l.level, l.scene, static_cast<size_t>(l.entry), meter[l.scene]});
    }
    return out;
}

// The boss's level of each level of the scene, as authored.
std::vector<int> BossLevels(const std::string& sceneName = "Meadow") {
    gr::test::ShippedGame game;
    EXPECT_EQ(game.Load(sceneName), "");
    const gr::Scene& scene = game.engine().activeScene();
    std::vector<int> levels;
    if (auto* gm = scene.FindComponent<gr::Gamemanager>(true))
        for (const auto& level : gm->levels) {
            const gr::SceneObject* boss = level ? level->mainEnemy.get() : nullptr;
            const gr::Enemy* e = boss ? boss->GetComponent<gr::Enemy>() : nullptr;
            levels.push_back(e ? e->playerLevel : 0);
        }
    return levels;
}

class BotTest : public ::testing::TestWithParam<ShippedLevel> {
protected:
    void SetUp() override {
        data = fs::temp_directory_path() /
               ("gr_bot_" + std::to_string(::getpid()) + "_" + std::to_string(GetParam().number));
        fs::remove_all(data);
        int code = 0;
        Gaterun("store set level " + std::to_string(level().number) + " --data '" + data.string() + "'", code);
        ASSERT_EQ(code, 0);
    }
    void TearDown() override { fs::remove_all(data); }
    const ShippedLevel& level() const { return GetParam(); }

    // A headless run on the shipped content with these extra options; its summary.
    json Play(const std::string& options) {
        int code = 0;
        const std::string out = Gaterun("--headless --content '" + kShipped.string() + "' --data '" + data.string() +
                                            "' " + options,
                                        code);
        EXPECT_EQ(code, 0) << out;
        json summary = json::parse(out, nullptr, false);
        EXPECT_TRUE(summary.is_object()) << out;
        return summary.is_object() ? summary : json::object();
    }

    fs::path data;
};

// The bot steers through the whole track, ends above the boss's level and wins the
// showdown; every gem it picked up on the track reached the counter exactly once (the run
// stops at the win, before the reward gems of the showdown arrive).
TEST_P(BotTest, PlaysTheLevelToTheEndOfItsTrack) {
    const std::vector<int> bosses = BossLevels(level().scene);
    ASSERT_GT(bosses.size(), level().index);
    const fs::path logFile = data / "run.log";
    const json s = Play("--bot --max-seconds 60 --until win --log '" + logFile.string() + "'");
    ASSERT_TRUE(s.contains("runEnd")) << s.dump();
    EXPECT_EQ(s["sceneLoads"].back(), level().scene);
    EXPECT_EQ(s["runEnd"], "end-of-track") << s.dump();
    EXPECT_EQ(s["losses"], 0);
    EXPECT_EQ(s["wins"], 1);
    EXPECT_EQ(s["stoppedBy"], "until:win");
    EXPECT_EQ(s["store"].value("level", -1), level().number + 1);
    EXPECT_GT(s["levelReached"].get<int>(), bosses[level().index]) << s.dump();
    const int collected = s["gemsCollected"].get<int>();
    EXPECT_GE(collected, 10);
    EXPECT_EQ(s["gemsCredited"].get<int>(), collected);
    EXPECT_EQ(s["store"].value("gem", -1), collected);
    // The level's showdown is fully authored: the scene's own power phase (no fall-back
    // from the meter to the tap-to-charge bar) and the boss flew along the level's own walls.
    std::ifstream in(logFile);
    ASSERT_TRUE(in.good()) << logFile;
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(log.find("START SLIDER!") != std::string::npos, level().meter) << log;
    EXPECT_EQ(log.find("has no FinalWall"), std::string::npos) << log;
    EXPECT_EQ(log.find("using the tap-to-charge bar"), std::string::npos) << log;
}

// Nobody steering: the runner keeps to the middle of the track and something there
// beats it; steering is what gets a runner through.
TEST_P(BotTest, WithoutSteeringTheRunnerIsBeaten) {
    const fs::path script = data / "start.json";
    std::ofstream(script) << R"([{"t": 2.5, "click": "StartButton"}])";
    const json s = Play("--input '" + script.string() + "' --max-seconds 40 --until loss");
    EXPECT_EQ(s.value("runEnd", ""), "beaten") << s.dump();
    EXPECT_EQ(s.value("losses", 0), 1);
    EXPECT_EQ(s.value("stoppedBy", ""), "until:loss");
}

// In one process, so that the scene can be looked at: the bot plays the meadow's first
// level to the end of its track; the enemies it beat on the way are knocked away and
// removed (their punch landed through the attack clip's event), the others still stand,
// and the floating level texts and gem sparkles have removed themselves.
TEST(BotInProcessTest, BeatenEnemiesAreRemovedAndEffectsClearAway) {
    gr::test::ShippedGame game;
    gr::Engine& engine = game.engine();
    // The first of the meadow's levels with two enemies or more on its track.
    ASSERT_EQ(game.Load("Meadow"), "");
    int withEnemies = -1;
    if (const auto* gm = engine.activeScene().FindComponent<gr::Gamemanager>(true))
        for (size_t i = 0; i < gm->levels.size() && withEnemies < 0; ++i) {
            std::vector<gr::Enemy*> all;
            std::function<void(gr::SceneObject&)> gather = [&](gr::SceneObject& o) {
                o.GetComponents(all);
                for (gr::Transform* c : o.transform().children()) gather(c->object());
            };
            if (gm->levels[i]) gather(gm->levels[i]->object());
            if (std::count_if(all.begin(), all.end(), [](const gr::Enemy* e) { return !e->isFinalEnemy; }) >= 2)
                withEnemies = static_cast<int>(i);
        }
    ASSERT_GE(withEnemies, 0);
    engine.store().SetInt("level", withEnemies);
    ASSERT_EQ(game.Load("Meadow"), "");
    gr::Bot bot;
    bot.SceneLoaded(engine);
    auto frames = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            bot.Step(engine);
            engine.Frame(1.0 / 60);
        }
    };
    frames(1);
    gr::Gamemanager* gm = gr::Gamemanager::instance.get();
    ASSERT_TRUE(gm && gm->level && gm->charater);
    std::vector<gr::Ref<gr::Enemy>> enemies;
    gr::Scene& scene = engine.activeScene();
    for (gr::SceneObject* root : scene.roots()) {
        std::vector<gr::Enemy*> here;
        std::function<void(gr::SceneObject&)> walk = [&](gr::SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            o.GetComponents(here);
            for (gr::Transform* c : o.transform().children()) walk(c->object());
        };
        walk(*root);
        for (gr::Enemy* e : here)
            if (!e->isFinalEnemy) enemies.emplace_back(e);
    }
    ASSERT_GE(enemies.size(), 2u);

    // The run, then long enough for the floating texts of its last rise to end.
    const gr::CharaterUpgradeSystem& runner = *gm->charater;
    const int loads = engine.sceneLoadCount();
    for (int i = 0; i < 60 * 40 && runner.isGameStart; ++i) frames(1.0 / 60);
    frames(1.5);
    ASSERT_EQ(engine.sceneLoadCount(), loads);
    EXPECT_FALSE(runner.isGameStart);
    EXPECT_FALSE(runner.isPlayerDead);
    EXPECT_FALSE(runner.isPunchTime);
    int removed = 0;
    for (const auto& e : enemies) {
        if (!e) {
            ++removed;
            continue;
        }
        EXPECT_FALSE(e->isDead) << e->object().path() << " was beaten but never knocked away";
    }
    EXPECT_GE(removed, 1);
    EXPECT_EQ(scene.FindComponent<gr::FlyingText>(true), nullptr);
}

// The bot's power phase earns a real multiplier: it stops the meter near its centre, so a
// runner well above its boss wins a ratio above 1 ("final-ratio" holds ratio x 10) on at
// least one shipped level; every level is won, its boss smashing through walls of its row.
TEST(BotInProcessTest, PowerPhaseEarnsAMultiplier) {
    long long best = 0;
    const size_t levels = BossLevels().size();
    ASSERT_GE(levels, 1u);
    for (size_t n = 0; n < levels; ++n) {
        gr::test::ShippedGame game;
        gr::Engine& engine = game.engine();
        engine.store().SetInt("level", static_cast<int>(n));
        ASSERT_EQ(game.Load("Meadow"), "");
        gr::Bot bot;
        bot.SceneLoaded(engine);
        for (int i = 0; i < 60 * 60 && engine.journal().Count("win") == 0; ++i) {
            bot.Step(engine);
            engine.Frame(1.0 / 60);
        }
        EXPECT_EQ(engine.journal().Count("win"), 1) << "level " << n + 1;
        EXPECT_EQ(engine.journal().Count("final-ratio"), 1) << "level " << n + 1;
        // The boss's body smashed the walls it was carried through.
        gr::Gamemanager* gm = gr::Gamemanager::instance.get();
        ASSERT_TRUE(gm && gm->level && gm->level->finalWall);
        int broken = 0;
        for (const gr::WallData& entry : gm->level->finalWall->walls)
            if (const gr::Wall* wall = entry.wall ? entry.wall->GetComponent<gr::Wall>() : nullptr)
                broken += wall->flag ? 1 : 0;
        EXPECT_GE(broken, 1) << "level " << n + 1;
        for (const auto& e : engine.journal().entries())
            if (e.kind == "final-ratio") best = std::max(best, e.value);
    }
    EXPECT_GT(best, 10);
}

// With the tap-to-charge bar instead of the meter, the bot's taps in rhythm charge it: the
// punch has power and the level is still won.
TEST(BotInProcessTest, TapsChargeTheBar) {
    gr::test::ShippedGame game;
    gr::Engine& engine = game.engine();
    ASSERT_EQ(game.Load("Meadow"), "");
    gr::Gamemanager* gm = gr::Gamemanager::instance.get();
    ASSERT_TRUE(gm);
    ASSERT_TRUE(gm->tapToCharageSliderPanel && gm->tapToCharageSliderBG);
    gm->useTapToChargeSlider = true;
    gr::Bot bot;
    bot.SceneLoaded(engine);
    for (int i = 0; i < 60 * 60 && engine.journal().Count("win") == 0; ++i) {
        bot.Step(engine);
        engine.Frame(1.0 / 60);
    }
    EXPECT_EQ(engine.journal().Count("win"), 1);
    EXPECT_EQ(gm->currentslider, nullptr);
    ASSERT_EQ(engine.journal().Count("punch-power"), 1);
    EXPECT_GT(engine.journal().Sum("punch-power"), 20);
}

// On every third attempt the bot opens the character selection before the start, shows the
// next character of the roster and plays it when it is owned; the run then starts with it.
TEST(BotInProcessTest, EveryThirdAttemptPicksTheNextCharacter) {
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        gr::test::ShippedGame game;
        gr::Engine& engine = game.engine();
        engine.store().SetInt("ninjalockstate", 1);
        ASSERT_EQ(game.Load("Meadow"), "");
        gr::Bot bot;
        for (int i = 0; i < attempt; ++i) bot.SceneLoaded(engine);
        gr::Gamemanager* gm = gr::Gamemanager::instance.get();
        ASSERT_TRUE(gm && gm->charater);
        for (int i = 0; i < 60 * 10 && !gm->charater->isGameStart; ++i) {
            bot.Step(engine);
            engine.Frame(1.0 / 60);
        }
        ASSERT_TRUE(gm->charater->isGameStart);
        ASSERT_TRUE(gm->currentCharacter);
        EXPECT_EQ(gm->currentCharacter->characterID, attempt == 3 ? "ninja" : "bruiser");
        EXPECT_EQ(engine.store().GetString("currPlayer", ""), attempt == 3 ? "ninja" : "");
        EXPECT_EQ(gm->charater->characterData, gm->currentCharacter);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, BotTest, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<ShippedLevel>& p) {
                             return p.param.scene + "Level" + std::to_string(p.param.index + 1);
                         });

}  // namespace
