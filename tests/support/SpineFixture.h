#pragma once
// A gameplay scene built in code: a game controller with a roster of two
// characters, a HUD, and a row of levels (each with its runner, boss, camera
// views and final wall), played headless frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "events/GameEvent.h"
#include "flow/CharacterLevelUpData.h"
#include "flow/Gamemanager.h"
#include "flow/Level.h"
#include "flow/LoadingSceneData.h"
#include "flow/SceneLoader.h"
#include "hud/UImanager.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "runner/CharaterUpgradeSystem.h"
#include "support/FakeServices.h"

namespace gr::test {

// Counts how often its object was enabled (a replayed effect shows up here).
class EnableCounter : public Component {
    GR_COMPONENT(EnableCounter, 0)
public:
    int enables = 0;
    void OnEnable() override { ++enables; }
};

// What the built gameplay scene holds.
struct SceneSetup {
    int levelCount = 3;
    int baseLevelNumber = 0;
    bool levelBasedCharacter = false;
    int levelsPerMonster = 5;
    // Add a CharacterUnlockSystem (199) or a CharacterFreeUnlockSystem (0) handing over "currPlayer".
    enum class HandOver { None, Unlock, FreeUnlock } handOver = HandOver::None;
};

class SpineFixture : public ::testing::Test {
protected:
    SpineFixture();

    // A form body: SubCharater with an active effect child (counting enables),
    // a label canvas and a head bone 2 units up.
    TemplateRef MakeForm(const std::string& name);
    // A character whose form table has these ids (scales default to 1).
    std::shared_ptr<CharacterLevelUpData> MakeCharacter(const std::string& id, const std::vector<int>& ids,
                                                        const std::vector<float>& scales = {}, float factor = 1);

    // Builds the gameplay scene of `setup` into `s` (not live yet).
    void BuildGame(Scene& s);
    // A new scene "Game" built from `setup` and started.
    Gamemanager& StartGameScene();
    // A loading scene whose surviving scene chooser has these rows; "Game" scenes build from `setup`.
    SceneLoader& StartLoader(std::vector<LoadingSceneData> rows);
    void Frames(int n, double dt = 1.0 / 60);
    void UseServices() { engine.SetServices(&services); }

    // The live scene's pieces (after a reload too).
    Gamemanager& gm() { return *Gamemanager::instance; }
    UImanager& hud() { return *UImanager::instance; }
    CharaterUpgradeSystem& runner() { return *gm().charater; }
    // Index in gm().levels of the one active level, -1 when none or several are.
    int ActiveLevelIndex();
    // A view of the active level by its name ("MainCam", "StartCam", "MenuCam", "FailCam").
    SceneObject& View(const std::string& name);
    // The HUD's upgrade button object and its labels.
    SceneObject& UpgradeButtonObject();
    std::string UpgradeLevelText();
    std::string UpgradePriceText();
    std::string GemLabel();

    Engine engine;
    Registry registry;
    FakeServices services;
    SceneSetup setup;
    // "bruiser" (forms at 1, 10, 25 with scales 1, 1.5, 2) and "ninja" (forms at 1, 5).
    std::vector<std::shared_ptr<CharacterLevelUpData>> roster;
    std::shared_ptr<GameEvent> runStart = std::make_shared<GameEvent>();
    std::shared_ptr<GameEvent> gameWin = std::make_shared<GameEvent>();
    TemplateRef confetti;
    TemplateRef dot;
};

}  // namespace gr::test
