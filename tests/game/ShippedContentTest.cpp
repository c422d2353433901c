// The content the game ships with, and what `gaterun validate` says about
// content that is wrong: a small valid content folder written to a temporary
// folder, broken one file at a time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/BalanceCommand.h"
#include "app/ValidateCommand.h"
#include "collection/ChangeCharacter.h"
#include "collection/CharacterFreeUnlockSystem.h"
#include "collection/CharacterUnlockSystem.h"
#include "collection/EnableObjects.h"
#include "flow/ChangeEnvironment.h"
#include "flow/GameClasses.h"
#include "flow/Gamemanager.h"
#include "flow/Level.h"
#include "hud/UImanager.h"
#include "opponents/Enemy.h"
#include "opponents/FinalWall.h"
#include "opponents/Slider3D.h"
#include "opponents/Wall.h"
#include "platform/camera/Camera.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Material.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/paths/PathCreator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "runner/CharaterUpgradeSystem.h"
#include "runner/Gem.h"
#include "runner/MultiplayerGate.h"
#include "runner/Obstacles.h"
#include "runner/PickObjects.h"
#include "support/FakeServices.h"
#include "support/Files.h"
#include "support/Gaterun.h"
#include "support/ShippedGame.h"

namespace {

namespace fs = std::filesystem;
using gr::test::WriteFile;
using namespace gr;

// Set while the program starts, before any test body runs, so ShippedContent() cannot depend on
// anything a fixture prepares. The shipped validation test, the scene loader and the campaign
// count all read this same folder.
const fs::path kShipped = test::ShippedContent();

// ---------------------------------------------------------------- the shipped content

TEST(ShippedContentTest, ValidatesClean) {
    std::ostringstream out;
    // A failed run streams the captured output into the test message, so the problems found can be
    // read straight from the test log.
    EXPECT_EQ(ValidateCommand::Run(kShipped.string(), out), 0) << out.str();
    // The whole text is compared, so an extra line fails the test even when the exit code is 0.
    EXPECT_EQ(out.str(), "content ok\n");
}

// Base for tests that inspect scenes as they are authored. A test calls Build with a scene name,
// then reads the components of the returned scene; no frame is run, so what it sees is what the
// loader made from the content.
class ShippedSceneTest : public ::testing::Test {
protected:
    // The members are constructed before this body runs, so the loader is handed the registry
    // while it is still without the game's classes. They are registered here, ahead of the first
    // Build in a test. The store is opened in memory, which keeps these tests away from a saved
    // game on disk.
    ShippedSceneTest() {
        engine.store().OpenInMemory();
        RegisterGameClasses(registry);
    }
    // Builds a shipped scene (not live).
    Scene& Build(const std::string& name) {
        // The fixture owns one scene at a time. A second Build in the same test destroys the scene
        // before it, and references or component pointers taken from that one are then dangling.
        scene = std::make_unique<Scene>(engine, name);
        std::string error = loader.BuildScene(name, *scene);
        // An EXPECT, because the ASSERT macros return without a value and so cannot be used in a
        // function that returns a reference. After a load error the test therefore carries on with
        // whatever was built, and its own ASSERT on the first component it needs has to stop it.
        EXPECT_EQ(error, "");
        return *scene;
    }
    // Walks the tree depth first, a parent before its children, and appends to the list without
    // clearing it. Callers pass an empty vector for each search. The walk does not look at whether
    // an object is active, so it also descends into branches that are authored switched off.
    template <class T>
    static void Gather(SceneObject& o, std::vector<T*>& out) {
        o.GetComponents(out);
        for (Transform* child : o.transform().children()) Gather(child->object(), out);
    }

    // Members are destroyed in reverse order: the scene goes first, then the loader, the registry
    // and the engine. Scene and loader are both constructed from the engine, so it has to stay
    // declared above them.
    Engine engine;
    Registry registry;
    ContentLoader loader{engine, registry, kShipped.string()};
    std::unique_ptr<Scene> scene;
};

// The gameplay scenes: Meadow swings the power meter and offers the free claim, Harbor has
// the tap-to-charge bar and the unlock bar.
struct GameplayScene {
    // Serves both as the scene name given to the loader and as the suffix of the test name.
    // GoogleTest accepts only letters, digits and underscores there, and the names must differ
    // from each other.
    const char* name;
    // One flag settles two things: which showdown the controller must use (useTapToChargeSlider
    // has to be its opposite) and which collection screen must be present. A scene that mixed the
    // two pairs would need a second field.
    bool meter;
};
const GameplayScene kScenes[] = {{"Meadow", true}, {"Harbor", false}};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base beside the one from ShippedSceneTest and make the fixture ambiguous.
class ShippedGameplayTest : public ShippedSceneTest, public ::testing::WithParamInterface<GameplayScene> {};

// Every level of the scene is a complete run: a track with the runner on it, gates, posts,
// a boss at the end and a handful of gems; over the scene's levels, gates of every type,
// pickups both ways and enemies. The scene has a level for each number its row of the scene
// table covers in the campaign.
TEST_P(ShippedGameplayTest, EveryLevelIsACompleteRun) {
    Scene& s = Build(GetParam().name);
    Gamemanager* gm = s.FindComponent<Gamemanager>(true);
    ASSERT_TRUE(gm);
    std::vector<BalanceLevel> campaign;
    ASSERT_EQ(BalanceCommand::Levels(kShipped.string(), campaign), "");
    // Counts the campaign entries played in this scene. If the campaign lists Meadow for 7 levels,
    // the controller's list must hold exactly 7: neither a number without a level nor a level the
    // campaign does not reach. The lambda needs no capture because GetParam() is static.
    const auto ours = std::count_if(campaign.begin(), campaign.end(),
                                    [](const BalanceLevel& l) { return l.scene == GetParam().name; });
    EXPECT_GE(ours, 6);
    ASSERT_EQ(gm->levels.size(), static_cast<size_t>(ours));
    // These totals live outside the loop because no single level has to offer everything. One
    // level may have only ADD gates as long as the others supply the remaining types; the checks
    // on the totals follow after the last level.
    std::set<GateType> types;
    bool up = false, down = false;
    int onTrack = 0;
    for (const Ref<Level>& levelRef : gm->levels) {
        ASSERT_TRUE(levelRef);
        Level& level = *levelRef;
        // Adds the level's name to failures inside this pass of the loop; without it a failed
        // check would not tell which of the levels is wrong.
        SCOPED_TRACE(level.object().name());
        ASSERT_TRUE(level.mainCharater);
        const CharaterUpgradeSystem& runner = *level.mainCharater;
        ASSERT_TRUE(runner.pathCreator);
        // Measured along the path rather than as a straight line between its ends, and so
        // comparable with the distances computed for the end position, gates and enemies below.
        const float length = runner.pathCreator->length();
        EXPECT_GE(length, 140.f);
        EXPECT_LE(length, 300.f);
        ASSERT_TRUE(runner.endPosition);
        // Projects the end marker onto the path and keeps its distance from the path's start. The
        // later checks compare distances along the track, so they hold on a curved track where
        // comparing coordinates would not.
        const float end = runner.pathCreator->GetClosestDistanceAlongPath(runner.endPosition->position());
        EXPECT_EQ(runner.endOfPathInstruction, EndOfPathInstruction::Stop);
        EXPECT_TRUE(runner.levelUpObject);
        EXPECT_TRUE(runner.headPosition && runner.headPosition_NoWobble && runner.footPosition);
        EXPECT_EQ(runner.xMin, -3.f);
        EXPECT_EQ(runner.xMax, 3.f);
        EXPECT_GT(runner.dragSpeed, 0.f);
        // Exactly one wired call, so the event can neither go unanswered nor trigger a second
        // operation. The ASSERT also guards the index in the next line, which would read past the
        // end of an empty list.
        ASSERT_EQ(runner.playerDead.wired().size(), 1u);
        EXPECT_EQ(runner.playerDead.wired()[0].op, "GameFail");
        ASSERT_EQ(runner.reachedEnd.wired().size(), 1u);
        EXPECT_EQ(runner.reachedEnd.wired()[0].op, "PlayerReachedEnd");

        // Declared inside the loop on purpose: Gather only appends, so lists kept across levels
        // would carry the objects of earlier levels into the counts and compare them with the
        // wrong path.
        std::vector<MultiplayerGate*> gates;
        std::vector<PickObjects*> pickups;
        std::vector<Obstacles*> obstacles;
        std::vector<Gem*> gems;
        std::vector<Enemy*> enemies;
        // Starting at the level's own object keeps the other levels of the same scene out of the
        // lists, since the scene holds them all at once.
        Gather(level.object(), gates);
        Gather(level.object(), pickups);
        Gather(level.object(), obstacles);
        Gather(level.object(), gems);
        Gather(level.object(), enemies);
        EXPECT_GE(gates.size(), 2u);
        for (const MultiplayerGate* g : gates) types.insert(g->gateType);
        // Once a pickup of this direction has been seen the search is skipped for later levels. A
        // +2 in the first level and a -1 in the fifth satisfy both flags; a pickup with a change
        // of 0 counts for neither.
        up = up || std::any_of(pickups.begin(), pickups.end(), [](auto* p) { return p->LEVEL_CHANGE > 0; });
        down = down || std::any_of(pickups.begin(), pickups.end(), [](auto* p) { return p->LEVEL_CHANGE < 0; });
        EXPECT_FALSE(obstacles.empty());
        EXPECT_GE(gems.size(), 10u);
        EXPECT_LE(gems.size(), 50u);
        for (const Gem* g : gems) EXPECT_TRUE(g->pickUpEffect && g->pickDiamond);

        // Track objects lie between the start and the end of the run; the boss waits beyond it.
        for (MultiplayerGate* g : gates) {
            // The closest point on the path gives how far along the run the gate stands, whichever
            // side of the track it is on.
            const float d = runner.pathCreator->GetClosestDistanceAlongPath(g->object().transform().position());
            // Keeps more than 5 units of track between the start of the path and the first gate.
            EXPECT_GT(d, 5.f);
            EXPECT_LT(d, end);
        }
        // Counted anew for each level, unlike onTrack, so that two bosses in one level cannot make
        // up for a level that has none.
        int bosses = 0;
        for (Enemy* e : enemies) {
            const float d = runner.pathCreator->GetClosestDistanceAlongPath(e->object().transform().position());
            if (e->isFinalEnemy) {
                ++bosses;
                // A position projected onto the path cannot lie beyond the path's length, so this
                // also requires the path to go on past endPosition. With a path that stopped at
                // the end marker, a boss further on would project to the same distance as the
                // marker and fail here.
                EXPECT_GT(d, end);
                // Compares addresses: the enemy flagged as final and the object the level names as
                // its main enemy are authored separately and have to be the same object, not just
                // two similar ones.
                EXPECT_EQ(&e->object(), level.mainEnemy.get());
            } else {
                ++onTrack;
                EXPECT_LT(d, end);
            }
        }
        EXPECT_EQ(bosses, 1);
    }
    // All four types have to turn up somewhere in the scene's levels. The set drops repeats, so
    // many gates of one type still count once.
    EXPECT_EQ(types.size(), 4u);
    EXPECT_TRUE(up && down);
    // An average over the scene, not a minimum for each level: with 6 levels 12 enemies are
    // needed, and a level with one passes if another has three. Bosses are not included.
    EXPECT_GE(onTrack, 2 * static_cast<int>(gm->levels.size()));
}

// Every level ends in a wall run the boss is carried into: a FinalWall with a row of 4 to 6
// breakable walls, ahead of the boss and in flight order, each with a label, its renderers,
// a broken copy of several pieces and one-decimal multipliers that rise; the carrier waits
// inactive. The controller has a power meter that swings -60..60 and the tap-to-charge bar
// in the HUD, hidden; the scene says which of them its showdown uses.
TEST_P(ShippedGameplayTest, EveryLevelEndsInAWallRun) {
    Scene& s = Build(GetParam().name);
    Gamemanager* gm = s.FindComponent<Gamemanager>(true);
    ASSERT_TRUE(gm);
    ASSERT_TRUE(gm->slider && gm->sliderSpawnPosition);
    // Reads the component from the template's root, so the meter's authored values are checked
    // without spawning it.
    const Slider3D* meter = gm->slider->root().GetComponent<Slider3D>();
    ASSERT_TRUE(meter);
    EXPECT_EQ(meter->minRotValue, -60.f);
    EXPECT_EQ(meter->maxRotValue, 60.f);
    EXPECT_GT(meter->speedFac, 0.f);
    EXPECT_TRUE(meter->slider);
    // Both scenes carry the meter and the tap bar, so their presence does not tell which one is
    // used. This flag does, and it has to be set exactly where the scene's meter entry is false.
    EXPECT_EQ(gm->useTapToChargeSlider, !GetParam().meter);
    ASSERT_TRUE(gm->tapToCharageSliderPanel && gm->tapToCharageSliderBG);
    EXPECT_FALSE(gm->tapToCharageSliderPanel->activeSelf());
    EXPECT_GT(gm->tapDelataVal, gm->reductionRateMul);
    EXPECT_GT(gm->reductionRateMul, 0.f);
    for (const Ref<Level>& levelRef : gm->levels) {
        ASSERT_TRUE(levelRef);
        Level& level = *levelRef;
        SCOPED_TRACE(level.object().name());
        ASSERT_TRUE(level.finalWallObject && level.mainEnemy);
        // The row is authored switched off, and so is the carrier checked further down; the wall
        // run must not be present from the start of the level.
        EXPECT_FALSE(level.finalWallObject->activeSelf());
        EXPECT_TRUE(level.finalWallCamera && level.finalWinCamera);
        const FinalWall* row = level.finalWallObject->GetComponent<FinalWall>();
        ASSERT_TRUE(row);
        EXPECT_GE(row->walls.size(), 4u);
        EXPECT_LE(row->walls.size(), 6u);
        ASSERT_TRUE(row->mainObjectHolder);
        EXPECT_FALSE(row->mainObjectHolder->object().activeSelf());
        EXPECT_TRUE(row->gem);
        EXPECT_GT(row->timeToMoveBetweenOneWall, 0.f);
        // Starts at the boss and moves on to each wall in turn, so one comparison covers both
        // rules: the first wall is ahead of the boss, and the list order is the flight order. With
        // the boss at 200, walls at 210 and 225 pass, while 210 and 210 fail. It assumes the row
        // runs along rising z.
        float z = level.mainEnemy->transform().position().z;
        // Starting from 1 means the first wall already has to multiply the reward by more than 1;
        // each later wall must then beat the one before. 1.2, 1.5, 2 passes, and 1, 1.5, 2 fails
        // at the first entry.
        float mul = 1;
        for (const WallData& entry : row->walls) {
            ASSERT_TRUE(entry.wall);
            const Wall* wall = entry.wall->GetComponent<Wall>();
            ASSERT_TRUE(wall) << entry.wall->path();
            EXPECT_TRUE(wall->label);
            EXPECT_FALSE(wall->rend.empty());
            ASSERT_TRUE(wall->brokenWall);
            // Only the direct children of the broken copy's root are counted, so pieces grouped
            // under an extra parent would count as one.
            const int pieces = wall->brokenWall->root().transform().childCount();
            EXPECT_GE(pieces, 4);
            EXPECT_LE(pieces, 8);
            EXPECT_GT(wall->force, 0.f);
            EXPECT_GT(wall->radius, 0.f);
            // The layer field is a bit mask, not a layer number. Bit 8 (value 256) has to be set;
            // other bits may be set too, but a plain 8 would select bit 3 and fail.
            EXPECT_TRUE(wall->layer & (1 << 8)) << "the forms' layer";
            EXPECT_GT(entry.mul, mul);
            // Scaling by 10, rounding and scaling back returns the same value only if there is no
            // second decimal: 1.2 becomes 12 and then 1.2 again, while 1.25 becomes 12.5, rounds
            // to 12 and comes back as 1.2.
            EXPECT_EQ(entry.mul, std::nearbyint(entry.mul * 10) / 10) << "one decimal";
            mul = entry.mul;
            const float wz = entry.wall->transform().position().z;
            EXPECT_GT(wz, z);
            z = wz;
        }
    }
}

// At least four characters, each with a form table of three or more forms of different
// bodies and sizes.
TEST_F(ShippedSceneTest, TheRosterHasFourCharactersOfThreeFormsOrMore) {
    // Only Meadow is built here, so these checks cover the character list of that scene's
    // controller.
    Scene& s = Build("Meadow");
    Gamemanager* gm = s.FindComponent<Gamemanager>(true);
    ASSERT_TRUE(gm);
    EXPECT_GE(gm->listOfCharacters.size(), 4u);
    std::set<std::string> ids;
    for (const auto& c : gm->listOfCharacters) {
        ASSERT_TRUE(c);
        SCOPED_TRACE(c->characterID);
        ids.insert(c->characterID);
        ASSERT_GE(c->levelUpCharater.size(), 3u);
        // New sets for each character: forms must differ within one table, while two characters
        // may share a body or a size.
        std::set<const Template*> bodies;
        std::set<float> scales;
        for (const LevelUpData& d : c->levelUpCharater) {
            // Bodies are told apart by the address of their template, so two entries that refer to
            // the same template object count as one body even if their scales differ.
            bodies.insert(d.objectToSpawn.get());
            scales.insert(d.scale);
        }
        // A set drops duplicates, so equal sizes mean that no entry repeats. Scales 1, 1.2 and 1.2
        // leave a set of 2 against a table of 3, and the check on the next line fails.
        EXPECT_EQ(bodies.size(), c->levelUpCharater.size());
        EXPECT_EQ(scales.size(), c->levelUpCharater.size());
    }
    // The characterID is the settings key of a character's upgrades, so two characters with one id
    // would share their progress.
    EXPECT_EQ(ids.size(), gm->listOfCharacters.size());
}

// The character collection of each gameplay scene: the selection in the start menu, one
// nameplate per character, and the scene's own collection screen after a win (the free
// claim in Meadow, the unlock bar in Harbor), whose buttons call the screen and whose
// continue and skip buttons reload the scene; there is no other way on from the win panel.
TEST_P(ShippedGameplayTest, TheCollectionScreensAreInPlace) {
    Scene& s = Build(GetParam().name);
    Gamemanager* gm = s.FindComponent<Gamemanager>(true);
    ASSERT_TRUE(gm);
    // True only for an existing object with a Button whose click makes exactly one call, and that
    // call has the given name. A null object, a missing Button or a second wired call gives false.
    // The target of the call is not compared, only the operation.
    auto wiredTo = [](SceneObject* o, const char* op) {
        const Button* b = o ? o->GetComponent<Button>() : nullptr;
        return b && b->onClick.wired().size() == 1 && b->onClick.wired()[0].op == op;
    };

    const ChangeCharacter* pick = s.FindComponent<ChangeCharacter>(true);
    ASSERT_TRUE(pick);
    // The screen has to refer to this very controller, since selecting a character acts on the
    // controller it is wired to.
    EXPECT_EQ(pick->gamemanager.get(), gm);
    EXPECT_TRUE(pick->startButton && pick->tutorialPanel && pick->nextButton && pick->prevButton &&
                pick->monsterButton && pick->selectButton && pick->claimButton);
    ASSERT_TRUE(pick->initialCharacter);
    // The selection and the controller each name a character of their own. If they differed at the
    // start, the menu would begin with one character and the run with another.
    EXPECT_EQ(pick->initialCharacter, gm->currentCharacter);

    const EnableObjects* plates = s.FindComponent<EnableObjects>(true);
    ASSERT_TRUE(plates);
    EXPECT_TRUE(plates->defaultObject);
    // Collects the characters that have a nameplate, then looks each roster character up in it.
    // Plates for characters outside the roster do no harm; a roster character without one fails,
    // and the message gives its id.
    std::set<const CharacterLevelUpData*> bound;
    for (const ObjectData& d : plates->objectsToEnable) {
        EXPECT_TRUE(d.objectToEnable);
        bound.insert(d.character.get());
    }
    for (const auto& c : gm->listOfCharacters) EXPECT_TRUE(bound.count(c.get())) << c->characterID;

    const auto* unlock = s.FindComponent<CharacterUnlockSystem>(true);
    const auto* claim = s.FindComponent<CharacterFreeUnlockSystem>(true);
    // The two screens exclude each other, so each branch also checks that the other screen is
    // absent. The validator has the same rule: at most one of them in a gameplay scene.
    if (GetParam().meter) {
        EXPECT_FALSE(unlock);
        ASSERT_TRUE(claim);
        EXPECT_EQ(claim->gamemanager.get(), gm);
        EXPECT_TRUE(claim->randomClaimDataEnabled);
        EXPECT_FALSE(claim->claimDatas.empty());
        for (const ClaimData& pair : claim->claimDatas)
            EXPECT_TRUE(pair.leftCharacter && pair.rightCharacter && pair.leftCharacter != pair.rightCharacter);
        EXPECT_TRUE(claim->leftIcon && claim->rightIcon && claim->claimPanel && claim->buttonPanel);
        // The claim and the select button of one side call the same operation, so either of them
        // takes that side's character.
        EXPECT_TRUE(wiredTo(claim->claimButton_left.get(), "ClaimLeftItem"));
        EXPECT_TRUE(wiredTo(claim->selectButton_left.get(), "ClaimLeftItem"));
        EXPECT_TRUE(wiredTo(claim->claimButton_right.get(), "ClaimRightItem"));
        EXPECT_TRUE(wiredTo(claim->selectButton_right.get(), "ClaimRightItem"));
        EXPECT_TRUE(wiredTo(claim->skipButton.get(), "ReloadScene"));
        EXPECT_TRUE(wiredTo(claim->contButton.get(), "ReloadScene"));
    } else {
        EXPECT_FALSE(claim);
        ASSERT_TRUE(unlock);
        EXPECT_EQ(unlock->gamemanager.get(), gm);
        EXPECT_FALSE(unlock->adfree);
        ASSERT_FALSE(unlock->characterUnlockDatas.empty());
        for (const CharacterUnlockData& entry : unlock->characterUnlockDatas) {
            ASSERT_TRUE(entry.character);
            // The initial character is the one every player owns, so an unlock bar for it would
            // have nothing to give.
            EXPECT_NE(entry.character, pick->initialCharacter);
            const auto& steps = entry.unlockPercentagePerLevel;
            ASSERT_FALSE(steps.empty());
            // is_sorted alone accepts equal neighbours, and adjacent_find reports them, so
            // together they demand strictly rising steps. 25, 50, 100 passes; 50, 50, 100 is
            // sorted but has an equal pair and fails. An empty list would pass both, and the
            // ASSERT above rules it out before front() and back() are read.
            EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()) &&
                        std::adjacent_find(steps.begin(), steps.end()) == steps.end());
            EXPECT_GT(steps.front(), 0);
            // The character is earned only when the bar reaches 100, so a list that stopped at 90
            // would leave it locked for good.
            EXPECT_EQ(steps.back(), 100);
        }
        ASSERT_TRUE(unlock->progressSlider);
        // The bar uses the same 0 to 100 scale as the unlock percentages, so a step of 25 stands
        // at a quarter of its length.
        EXPECT_EQ(unlock->progressSlider->minValue, 0.f);
        EXPECT_EQ(unlock->progressSlider->maxValue, 100.f);
        EXPECT_TRUE(unlock->sliderProgressLabel && unlock->maskImage && unlock->icon && unlock->iconSlider);
        EXPECT_TRUE(unlock->icon && unlock->icon->object().transform().parent());
        EXPECT_GT(unlock->sliderFillTime, 0.f);
        EXPECT_TRUE(wiredTo(unlock->unlockButton.get(), "ShowAds"));
        EXPECT_TRUE(wiredTo(unlock->unlockFreeButton.get(), "ClaimItem"));
        EXPECT_TRUE(wiredTo(unlock->skipButton.get(), "ReloadScene"));
        EXPECT_TRUE(wiredTo(unlock->contButton.get(), "ReloadScene"));
    }
    ASSERT_TRUE(gm->uiManager && gm->uiManager->gameWinPanel);
    std::vector<Button*> onWinPanel;
    // Gather searches the panel and everything below it, so a button nested deep inside the win
    // panel is found as well.
    Gather(*gm->uiManager->gameWinPanel, onWinPanel);
    EXPECT_TRUE(onWinPanel.empty());
}

// The alternative environment of each scene turns on for players in the "ABTEST2" sample:
// its lamps light up and the sky changes; other players see the scene as authored.
TEST_P(ShippedGameplayTest, TheAlternativeEnvironmentFollowsTheSample) {
    // Each pass creates its own game and services, so nothing the first player's scene switched on
    // can reach the second pass.
    for (bool member : {false, true}) {
        SCOPED_TRACE(member ? "in the sample" : "not in the sample");
        test::ShippedGame game;
        Engine& live = game.engine();
        test::FakeServices services;
        if (member) services.samples.insert("ABTEST2");
        // The services are set before the scene loads, so that sample membership is already known
        // when the environment component first runs.
        live.SetServices(&services);
        ASSERT_EQ(game.Load(GetParam().name), "");
        // The checks below look at what the running scene does, not at its authored state, so the
        // game gets one frame of a sixtieth of a second first.
        live.Frame(1.0 / 60);
        Scene& s = live.activeScene();
        const SceneObject* lamps = s.Find("Lanterns");
        ASSERT_TRUE(lamps);
        const ChangeEnvironment* env = s.FindComponent<ChangeEnvironment>(true);
        ASSERT_TRUE(env && env->skyBoxMaterial);
        const Camera* camera = Camera::Main(s);
        ASSERT_TRUE(camera);
        EXPECT_EQ(lamps->activeSelf(), member);
        // Comparing with member tests both directions. For a player outside the sample the camera
        // must not have the alternative colour, so this also fails if the scene is authored with a
        // sky equal to the alternative one.
        EXPECT_EQ(camera->backgroundColor == env->skyBoxMaterial->color, member);
    }
}

// Runs every test of the fixture once for each scene in the table and ends the test name with the
// scene's name, for example Harbor, in place of an index.
INSTANTIATE_TEST_SUITE_P(Scenes, ShippedGameplayTest, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<GameplayScene>& p) { return p.param.name; });

// ---------------------------------------------------------------- validation of broken content

// A small content folder that validates clean.
const std::map<std::string, std::string> kValid = {
    {"game.json", R"({"firstScene": "Loading"})"},
    {"scenes/Loading.json", R"({"objects": [{"name": "Loader", "components": [
        {"type": "SceneLoader", "loadingData": [{"maxLevel": 10, "sceneName": "Play"}]}, {"type": "LoadingScene"}]}]})"},
    {"scenes/Play.json", R"({"objects": [
        {"name": "Game", "components": [{"type": "Gamemanager", "flyingImage": "templates/gemImage.json",
                                          "listOfCharacters": ["characters/hero.json"], "levels": ["Level1"]}]},
        {"name": "HUD", "components": [{"type": "UImanager", "levelObject": "templates/dot.json"}]},
        {"name": "Level1", "components": [{"type": "Level"}], "children": [
          {"name": "Runner", "components": [{"type": "CharaterUpgradeSystem",
                                             "characterData": "characters/hero.json",
                                             "levelUpObject": "templates/text.json",
                                             "reachedEnd": [{"target": "Game", "component": "Gamemanager",
                                                             "op": "PlayerReachedEnd"}]}]},
          {"name": "Grunt", "components": [{"type": "Enemy", "playerLevel": 3,
            "levelUpCharater": [{"id": 3, "objectToSpawn": "templates/form.json"}]}]},
          {"name": "Gate", "components": [
            {"type": "Renderer", "material": "materials/add.json"},
            {"type": "MultiplayerGate", "gateType": "ADD", "LEVEL_CHANGE": 2, "label": "Level1/Gate/Sign",
             "addMat": "materials/add.json", "ren": "Level1/Gate"}],
           "children": [{"name": "Sign", "components": [{"type": "Label", "text": "<sprite=1>2"}]}]}]}]})"},
    {"templates/gemImage.json", R"({"template": {"name": "GemImage",
        "components": [{"type": "RectTransform"}, {"type": "Image"}]}})"},
    {"templates/dot.json", R"({"template": {"name": "Dot",
        "components": [{"type": "Image"}, {"type": "LevelIcon", "image": "Dot"}]}})"},
    {"templates/text.json", R"({"template": {"name": "Text",
        "components": [{"type": "Label"}, {"type": "FlyingText", "textLabel": "Text"}]}})"},
    {"templates/form.json", R"({"template": {"name": "Form", "components": [
        {"type": "Animator", "controller": "animators/fighter.json"},
        {"type": "SubCharater", "animController": "Form"},
        {"type": "Ragdoll"}]}})"},
    {"animators/fighter.json", R"({"type": "AnimatorController",
        "parameters": [{"name": "MOVE", "type": "Bool"}, {"name": "POSE", "type": "Trigger"},
                       {"name": "ATTACK", "type": "Trigger"}, {"name": "DANCE", "type": "Trigger"},
                       {"name": "DanceFact", "type": "Float"}],
        "clips": [{"name": "attack", "length": 0.5, "loop": false, "events": [{"time": 0.2, "op": "Attack"}]}],
        "states": [{"name": "Idle", "motion": {"length": 1}}, {"name": "Attack", "clip": "attack"},
                   {"name": "Victory", "motion": {"length": 1}}]})"},
    {"characters/hero.json", R"({"type": "CharacterLevelUpData", "characterID": "hero", "levelUpCharater": [
        {"id": 1, "objectToSpawn": "templates/form.json", "scale": 1},
        {"id": 5, "objectToSpawn": "templates/form.json", "scale": 1.5}]})"},
    {"materials/add.json", R"({"type": "Material", "name": "add", "color": "#40C060"})"},
};

// Builds a character file by pasting both arguments into the text unescaped. The table must be a
// complete JSON array, and the id must already be valid inside a JSON string: the characters
// backslash and n in it are read by the loader as a line break.
std::string Character(const std::string& id, const std::string& table) {
    return R"({"type": "CharacterLevelUpData", "characterID": ")" + id + R"(", "levelUpCharater": )" + table + "}";
}

// The fixture's gameplay scene with texts replaced: {from, to} pairs.
std::string PlayWith(const std::vector<std::pair<std::string, std::string>>& edits) {
    // Works on a copy, so the fixture stays as it is for the next case. kBroken calls this
    // function while it is being initialised, and initialisation follows the order of definition
    // in a file, so kValid has to stay defined above kBroken.
    std::string play = kValid.at("scenes/Play.json");
    for (const auto& [from, to] : edits) {
        // Finds only the first match, and each edit searches the text left by the edits before it.
        // A pattern that occurs more than once must be made long enough to hit the intended place,
        // and an edit may not remove what a later one looks for.
        const size_t at = play.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // Without this guard a missing pattern would pass npos to replace, which throws
        // std::out_of_range. With it the text stays unchanged and the EXPECT above names the
        // pattern that no longer matches the fixture.
        if (at != std::string::npos) play.replace(at, from.size(), to);
    }
    return play;
}

// One way to break the content. The files are laid over the valid fixture, and because the lines
// are compared whole, a case has to list every problem its change causes, including those in other
// files that refer to the changed one.
struct BrokenCase {
    const char* name;
    std::map<std::string, std::string> files;  // replaced or added
    std::vector<std::string> lines;            // what validate says, in order
};

// Writes the complete valid content before each case and deletes it afterwards, so a case starts
// from clean content however the one before it ended. The test body then overwrites only the files
// its case names.
class ValidateBrokenTest : public ::testing::TestWithParam<BrokenCase> {
protected:
    void SetUp() override {
        dir = gr::test::FreshDir("gr_validate");
        for (const auto& [path, text] : kValid) WriteFile(dir / path, text);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// The ground the broken cases stand on: they attribute every reported line to their own edit,
// which holds only if the untouched fixture reports none. If this test fails along with many
// cases, look at kValid first.
TEST(ValidateFixtureTest, TheFixtureIsClean) {
    // The process id keeps two test processes that run at the same time out of each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("gr_validate_clean_" + std::to_string(::getpid()));
    for (const auto& [path, text] : kValid) WriteFile(dir / path, text);
    // Compared with an empty list, not by its size, so a failure prints the problems themselves.
    // As an EXPECT it also lets the test go on to remove the folder.
    EXPECT_EQ(ValidateCommand::Problems(dir.string()), std::vector<std::string>{});
    fs::remove_all(dir);
}

// Checks the two ways into the validator against one case: Problems must return exactly the
// expected lines, and Run must report failure and print one line for each of them.
TEST_P(ValidateBrokenTest, SaysWhatIsWrong) {
    // A path the fixture already has is replaced, and a new one is added. That is how a case can
    // bring in a second character file beside hero.json.
    for (const auto& [path, text] : GetParam().files) WriteFile(dir / path, text);
    // Vector equality covers number, order and full wording, so rewording a message or changing
    // the order in which the validator visits content means updating the cases.
    EXPECT_EQ(ValidateCommand::Problems(dir.string()), GetParam().lines);
    std::ostringstream out;
    // The exit code is 1 for one problem as well as for several; it does not count them.
    EXPECT_EQ(ValidateCommand::Run(dir.string(), out), 1);
    // One line per problem.
    const std::string printed = out.str();
    // Counts line breaks rather than comparing text. A message containing a raw line break, or a
    // heading or summary line, would push the count above the number of problems. The case with
    // six ragdoll and SubCharater lines must print six line breaks, no more.
    EXPECT_EQ(static_cast<size_t>(std::count(printed.begin(), printed.end(), '\n')), GetParam().lines.size())
        << printed;
}

// Expected numbers are written as the validator prints them, not as the JSON has them: an xMax of
// -2147483649 is reported as -2147483600. Some are derived: the barrier's collider is 4.3e8 deep
// on an object scaled by 10, hence 4300000000. One mistake can give several lines: hero.json has
// two forms and the enemy one, all using form.json, so a form lacking two components yields 3
// times 2, six lines. Ids are compared with the entry directly before them, so 2, 7, 7, 4 reports
// both the second 7 and the 4.
const BrokenCase kBroken[] = {
    {"EmptyFormTable",
     {{"characters/hero.json", Character("hero", "[]")}},
     {"characters/hero.json: CharacterLevelUpData.levelUpCharater: the form table is empty; the runner needs a "
      "form for every level"}},
    {"FirstIdAboveOneAndIdsNotRising",
     {{"characters/hero.json",
       Character("hero", R"([{"id": 2, "objectToSpawn": "templates/form.json"},
                             {"id": 7, "objectToSpawn": "templates/form.json"},
                             {"id": 7, "objectToSpawn": "templates/form.json"},
                             {"id": 4, "objectToSpawn": "templates/form.json"}])")}},
     {"characters/hero.json: CharacterLevelUpData.levelUpCharater[0].id: the first id is 2; it must be at most 1, "
      "or levels below it have no form",
      "characters/hero.json: CharacterLevelUpData.levelUpCharater[2].id: 7 does not rise above the entry before "
      "(7); ids rise strictly",
      "characters/hero.json: CharacterLevelUpData.levelUpCharater[3].id: 4 does not rise above the entry before "
      "(7); ids rise strictly"}},
    {"EntryWithoutTemplate",
     {{"characters/hero.json", Character("hero", R"([{"id": 0}])")}},
     {"characters/hero.json: CharacterLevelUpData.levelUpCharater[0].objectToSpawn: no form template"}},
    {"CharacterIdIsASavedKey",
     {{"characters/hero.json", Character("gem", R"([{"id": 1, "objectToSpawn": "templates/form.json"}])")}},
     {"characters/hero.json: CharacterLevelUpData.characterID: \"gem\" is one of the saved game's own keys"}},
    {"CharacterIdEndsInLockstate",
     {{"characters/hero.json", Character("herolockstate", R"([{"id": 1, "objectToSpawn": "templates/form.json"}])")}},
     {"characters/hero.json: CharacterLevelUpData.characterID: \"herolockstate\" ends in \"lockstate\", the suffix "
      "of the ownership keys"}},
    {"CharacterIdMissingOrTaken",
     {{"characters/hero2.json", Character("hero", R"([{"id": 1, "objectToSpawn": "templates/form.json"}])")},
      {"characters/nobody.json", Character("", R"([{"id": 1, "objectToSpawn": "templates/form.json"}])")}},
     {"characters/hero2.json: CharacterLevelUpData.characterID: \"hero\" is also the characterID of "
      "characters/hero.json",
      "characters/nobody.json: CharacterLevelUpData.characterID: no characterID; it is the settings key of the "
      "upgrades"}},
    {"EnemyWithoutItsLevelsEntry",
     {{"scenes/Play.json", PlayWith({{R"("playerLevel": 3)", R"("playerLevel": 4)"}})}},
     {"scenes/Play.json: Level1/Grunt: Enemy.levelUpCharater: no entry has the id 4 (the enemy's playerLevel); an "
      "enemy takes the entry of exactly its level, so it shows no form and no badge"}},
    {"BossOfLevelZero",
     {{"scenes/Play.json", PlayWith({{R"("playerLevel": 3)", R"("playerLevel": 0, "isFinalEnemy": true)"},
                                     {R"({"id": 3, "objectToSpawn")", R"({"id": 0, "objectToSpawn")"}})}},
     {"scenes/Play.json: Level1/Grunt: Enemy.playerLevel: the boss's level is 0; the reward multiplier divides by "
      "it, so a boss needs a level of 1 or more"}},
    {"FinalWallWithoutWalls",
     {{"scenes/Play.json",
       PlayWith({{R"({"name": "Level1", "components": [{"type": "Level"}], "children": [)",
                  R"({"name": "Level1", "components": [{"type": "Level"}], "children": [
          {"name": "FinalWall", "active": false, "components": [{"type": "FinalWall", "walls": []}]},)"}})}},
     {"scenes/Play.json: Level1/FinalWall: FinalWall.walls: the wall row is empty; the boss would have no wall to "
      "fly to"}},
    {"EnemyWithEmptyTable",
     {{"scenes/Play.json",
       PlayWith({{R"("levelUpCharater": [{"id": 3, "objectToSpawn": "templates/form.json"}])",
                  R"("levelUpCharater": [])"}})}},
     {"scenes/Play.json: Level1/Grunt: Enemy.levelUpCharater: the form table is empty; the enemy shows no form"}},
    {"FormWithoutRagdollOrSubCharater",
     {{"templates/form.json", R"({"template": {"name": "Form", "components": [{"type": "Animator"}]}})"}},
     {"characters/hero.json: CharacterLevelUpData.levelUpCharater[0].objectToSpawn: templates/form.json has no "
      "SubCharater on its root",
      "characters/hero.json: CharacterLevelUpData.levelUpCharater[0].objectToSpawn: templates/form.json has no "
      "Ragdoll on its root",
      "characters/hero.json: CharacterLevelUpData.levelUpCharater[1].objectToSpawn: templates/form.json has no "
      "SubCharater on its root",
      "characters/hero.json: CharacterLevelUpData.levelUpCharater[1].objectToSpawn: templates/form.json has no "
      "Ragdoll on its root",
      "scenes/Play.json: Level1/Grunt: Enemy.levelUpCharater[0].objectToSpawn: templates/form.json has no "
      "SubCharater on its root",
      "scenes/Play.json: Level1/Grunt: Enemy.levelUpCharater[0].objectToSpawn: templates/form.json has no Ragdoll "
      "on its root"}},
    {"FormAnimatorMissesWhatTheGameSets",
     {{"animators/fighter.json", R"({"type": "AnimatorController",
        "parameters": [{"name": "MOVE", "type": "Trigger"}, {"name": "POSE", "type": "Trigger"},
                       {"name": "DANCE", "type": "Trigger"}, {"name": "DanceFact", "type": "Float"}],
        "clips": [{"name": "attack", "length": 0.5, "events": [{"time": 0.2, "op": "Hit"}]}],
        "states": [{"name": "Idle", "clip": "attack"}]})"}},
     {"templates/form.json: Form: SubCharater.animController: animators/fighter.json has no Bool parameter \"MOVE\"",
      "templates/form.json: Form: SubCharater.animController: animators/fighter.json has no Trigger parameter "
      "\"ATTACK\"",
      "templates/form.json: Form: SubCharater.animController: animators/fighter.json has no state \"Victory\"",
      "templates/form.json: Form: SubCharater.animController: animators/fighter.json plays no clip with an event "
      "calling \"Attack\"; a punch would never land"}},
    {"FormWithoutAnimator",
     {{"templates/form.json", R"({"template": {"name": "Form", "components": [
        {"type": "SubCharater"}, {"type": "Ragdoll"}]}})"}},
     {"templates/form.json: Form: SubCharater.animController: no animator; the form cannot run, punch or dance (its "
      "punch lands by an animation event calling Attack)"}},
    {"TemplatesWithoutTheComponentsTheGameUses",
     {{"templates/gemImage.json", R"({"template": {"name": "GemImage", "components": [{"type": "Image"}]}})"},
      {"templates/text.json", R"({"template": {"name": "Text", "components": [{"type": "Label"}]}})"},
      {"templates/dot.json", R"({"template": {"name": "Dot", "components": [{"type": "Image"}]}})"}},
     {"scenes/Play.json: Game: Gamemanager.flyingImage: templates/gemImage.json has no RectTransform on its root",
      "scenes/Play.json: HUD: UImanager.levelObject: templates/dot.json has no LevelIcon on its root",
      "scenes/Play.json: Level1/Runner: CharaterUpgradeSystem.levelUpObject: templates/text.json has no FlyingText "
      "on its root"}},
    {"GateLookOutOfDate",
     {{"scenes/Play.json", PlayWith({{R"("LEVEL_CHANGE": 2)", R"("LEVEL_CHANGE": 3)"}})}},
     {"scenes/Play.json: Level1/Gate: MultiplayerGate.label: the label reads \"<sprite=1>2\", the gate's look is "
      "\"<sprite=1>3\""}},
    {"GateShowsAnotherTypesMaterial",
     {{"scenes/Play.json",
       PlayWith({{R"({"type": "Renderer", "material": "materials/add.json"})",
                  R"({"type": "Renderer", "material": "materials/mul.json"})"}})},
      {"materials/mul.json", R"({"type": "Material", "name": "mul"})"}},
     {"scenes/Play.json: Level1/Gate: MultiplayerGate.ren: the renderer does not show the material of its type "
      "(materials/add.json)"}},
    {"CollectionScreensThatCannotWork",
     {{"scenes/Play.json",
       PlayWith({{R"({"name": "HUD",)",
                  R"({"name": "Unlock", "components": [{"type": "CharacterUnlockSystem", "characterUnlockDatas": [
                        {"character": "characters/hero.json", "unlockPercentagePerLevel": [50, 90]},
                        {"unlockPercentagePerLevel": [50, 40, 100]},
                        {"character": "characters/hero.json"}]}]},
                     {"name": "Claim", "components": [{"type": "CharacterFreeUnlockSystem", "claimDatas": [
                        {"level": 2, "leftCharacter": "characters/hero.json"}]}]},
                     {"name": "Pick", "components": [{"type": "ChangeCharacter", "gamemanager": "Game"}]},
                     {"name": "HUD",)"}})}},
     {"scenes/Play.json: Unlock: CharacterUnlockSystem.characterUnlockDatas: entry 0 (\"hero\"): the last "
      "percentage is 90; the character is earned only when the bar reaches 100",
      "scenes/Play.json: Unlock: CharacterUnlockSystem.characterUnlockDatas: entry 1 has no character",
      "scenes/Play.json: Unlock: CharacterUnlockSystem.characterUnlockDatas: entry 1: the percentages must rise "
      "from above 0, each once, up to 100",
      "scenes/Play.json: Unlock: CharacterUnlockSystem.characterUnlockDatas: entry 2 (\"hero\"): no percentages; "
      "its bar would never fill",
      "scenes/Play.json: Claim: CharacterFreeUnlockSystem.claimDatas: pair 0 (level 2) lacks its right character",
      "scenes/Play.json: Pick: ChangeCharacter.initialCharacter: no initial character; the selection's roster "
      "starts with the character every player owns",
      "scenes/Play.json: the scene holds 1 CharacterUnlockSystem and 1 CharacterFreeUnlockSystem; a gameplay "
      "scene holds at most one of them"}},
    {"InitialCharacterNotInTheRoster",
     {{"scenes/Play.json",
       PlayWith({{R"({"name": "HUD",)",
                  R"({"name": "Pick", "components": [{"type": "ChangeCharacter", "gamemanager": "Game",
                                                      "initialCharacter": "characters/other.json"}]},
                     {"name": "HUD",)"}})},
      {"characters/other.json", Character("other", R"([{"id": 1, "objectToSpawn": "templates/form.json"}])")}},
     {"scenes/Play.json: Pick: ChangeCharacter.initialCharacter: \"other\" is not in the game controller's "
      "listOfCharacters; selecting it would not make it the current character"}},
    // Numbers the loader takes but no attempt survives: a drag that throws the runner off at the
    // first touch, a sideways range below itself, giant enemies, an obstacle across the whole track.
    {"NumbersNoAttemptSurvives",
     {{"scenes/Play.json",
       PlayWith({{R"("characterData": "characters/hero.json",)",
                  R"("characterData": "characters/hero.json", "dragSpeed": 9.2e18, "xMin": -3, "xMax": -2147483649,)"},
                 {R"("playerLevel": 3,)", R"("playerLevel": 3, "AdjustScaleFactor": 2.1e9,)"},
                 {R"({"id": 3, "objectToSpawn": "templates/form.json"})",
                  R"({"id": 3, "objectToSpawn": "templates/form.json", "scale": 0})"},
                 {R"({"name": "Gate", "components": [)",
                  R"({"name": "Barrier", "scale": [1, 1, 10], "components": [
                       {"type": "BoxCollider", "size": [2, 1, 4.3e8]}, {"type": "Obstacles"}]},
                     {"name": "Gate", "components": [)"}})}},
     {"scenes/Play.json: Level1/Runner: CharaterUpgradeSystem.dragSpeed: 9.2e+18 is out of range: the drag speed "
      "(at 1 a drag across the screen crosses the whole sideways range) takes 0 to 100",
      "scenes/Play.json: Level1/Runner: CharaterUpgradeSystem.xMax: -2147483600 is out of range: a sideways offset "
      "of the form takes -1000 to 1000",
      "scenes/Play.json: Level1/Grunt: Enemy.AdjustScaleFactor: 2100000000 is out of range: the scale factor of the "
      "form takes 0.01 to 100",
      "scenes/Play.json: Level1/Grunt: Enemy.levelUpCharater[0].scale: 0 is out of range: a form's scale takes "
      "0.01 to 100",
      "scenes/Play.json: Level1/Barrier: BoxCollider: the obstacle measures 4300000000 (its shape at the object's "
      "scale); an obstacle measures at most 100 in each direction"}},
    {"SidewaysRangeBelowItself",
     {{"scenes/Play.json", PlayWith({{R"("characterData": "characters/hero.json",)",
                                      R"("characterData": "characters/hero.json", "xMin": 3, "xMax": -3,)"}})}},
     {"scenes/Play.json: Level1/Runner: CharaterUpgradeSystem.xMax: -3 is below xMin (3); the form's sideways range "
      "runs from xMin up to xMax"}},
    // One line per problem, whatever a name holds: names with line breaks are quoted.
    {"NamesWithLineBreaks",
     {{"scenes/Play.json", PlayWith({{R"("name": "Grunt")", R"("name": "Grunt\nTwo")"},
                                     {R"("playerLevel": 3)", R"("playerLevel": 4)"}})},
      {"characters/hero2.json", Character("her\\no\\tlockstate", R"([{"id": 1, "objectToSpawn": "templates/form.json"}])")}},
     {"characters/hero2.json: CharacterLevelUpData.characterID: \"her\\no\\tlockstate\" ends in \"lockstate\", the "
      "suffix of the ownership keys",
      "scenes/Play.json: \"Level1/Grunt\\nTwo\": Enemy.levelUpCharater: no entry has the id 4 (the enemy's "
      "playerLevel); an enemy takes the entry of exactly its level, so it shows no form and no badge"}},
    {"EmptySceneTable",
     {{"scenes/Loading.json",
       R"({"objects": [{"name": "Loader", "components": [{"type": "SceneLoader"}, {"type": "LoadingScene"}]}]})"}},
     {"scenes/Loading.json: Loader: SceneLoader.loadingData: the scene table is empty; it needs at least one row "
      "(maxLevel, sceneName)"}},
    // Without a loading screen nothing loads the first gameplay scene: none, one switched off, one on an
    // inactive object.
    {"LoadingSceneWithoutLoadingScreen",
     {{"scenes/Loading.json", R"({"objects": [
        {"name": "Loader", "components": [{"type": "SceneLoader", "loadingData": [{"maxLevel": 10, "sceneName": "Play"}]},
                                          {"type": "LoadingScene", "enabled": false}]},
        {"name": "Screen", "active": false, "components": [{"type": "LoadingScene"}]}]})"}},
     {"scenes/Loading.json: the loading scene has no active LoadingScene (the loading screen); nothing would load "
      "the gameplay scene"}},
};

// Makes one test of each entry in kBroken, named after the entry, so a new case needs no further
// registration. Its name has to be unique among the cases and consist of letters, digits and
// underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(Cases, ValidateBrokenTest, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenCase>& p) { return p.param.name; });

}  // namespace
