// The unlock screens hand the saved character to the game controller at
// scene start, before the controller and the runner start.
#include <gtest/gtest.h>

#include <ostream>

#include <optional>
#include <string>

#include "support/SpineFixture.h"

using namespace gr;
using namespace gr::test;

namespace {

// One row per start: `screen` picks the handing-over screen, and `expected` is an index into the
// fixture's `roster`, not a character ID.
struct HandOverCase {
    const char* name;
    SceneSetup::HandOver screen;
    // With `nullopt` the key is never written, which is a different case from a stored ID that the
    // roster lacks, such as "gone". Both expect entry 0.
    std::optional<std::string> saved;  // "currPlayer"
    int expected;                      // roster entry played
};

void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

class HandOverTest : public SpineFixture, public ::testing::WithParamInterface<HandOverCase> {};

// The screen and the stored ID must be set before `StartGameScene()`, since the hand-over happens
// during that call. The controller and the runner are compared separately, so a choice that stops
// at the controller fails here.
TEST_P(HandOverTest, TheSavedCharacterOrTheDefaultReachesTheRunner) {
    const HandOverCase& c = GetParam();
    setup.handOver = c.screen;
    if (c.saved) engine.store().SetString("currPlayer", *c.saved);
    StartGameScene();
    const auto& expected = roster[static_cast<size_t>(c.expected)];
    EXPECT_EQ(gm().currentCharacter, expected);
    EXPECT_EQ(runner().characterData, expected);
    // The spawned character is recognised by its object name, the ID plus "-1".
    EXPECT_EQ(runner().currentCharacter->name(), expected->characterID + "-1");
}

// The lambda turns each row's name into part of the test name, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Screens, HandOverTest,
    ::testing::Values(HandOverCase{"UnlockDefault", SceneSetup::HandOver::Unlock, std::nullopt, 0},
                      HandOverCase{"UnlockSaved", SceneSetup::HandOver::Unlock, "ninja", 1},
                      HandOverCase{"FreeUnlockDefault", SceneSetup::HandOver::FreeUnlock, std::nullopt, 0},
                      HandOverCase{"FreeUnlockSaved", SceneSetup::HandOver::FreeUnlock, "ninja", 1},
                      HandOverCase{"UnknownSavedIdKeepsTheAuthoredCharacter", SceneSetup::HandOver::Unlock, "gone", 0}),
    [](const ::testing::TestParamInfo<HandOverCase>& p) { return std::string(p.param.name); });

}  // namespace
