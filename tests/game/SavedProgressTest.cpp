// The saved progress: each write lands under the game's own keys and is saved
// (a second store opened on the same file reads it), a purchase the balance
// does not cover changes nothing, and a completed unlock bar keeps an owned
// character owned.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <variant>

#include "flow/SavedProgress.h"
#include "platform/core/Engine.h"

namespace fs = std::filesystem;
using namespace gr;

namespace {

using Keys = std::map<std::string, SettingsStore::Value>;

struct WriteCase {
    const char* name;
    Keys before;
    std::function<void(SavedProgress&)> write;
    Keys after;             // the whole saved store afterwards
    long long credited;     // gems journaled as credited
    long long spent;        // gems journaled as spent
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

Keys SavedKeys(const fs::path& file) {
    SettingsStore reread;
    EXPECT_TRUE(reread.Open(file.string()));
    Keys keys;
    for (const auto& e : reread.All()) keys[e.key] = e.value;
    return keys;
}

class SavedProgressWrites : public ::testing::TestWithParam<WriteCase> {
protected:
    SavedProgressWrites()
        : dir(fs::temp_directory_path() / ("gr-saved-progress-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SavedProgressWrites() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(SavedProgressWrites, WritesTheGameKeysAndSavesThem) {
    const WriteCase& c = GetParam();
    const fs::path file = dir / "progress.db";
    {
        Engine engine;
        ASSERT_TRUE(engine.store().Open(file.string()));
        for (const auto& [key, value] : c.before) {
            if (const int* i = std::get_if<int>(&value))
                engine.store().SetInt(key, *i);
            else
                engine.store().SetString(key, std::get<std::string>(value));
        }
        engine.store().Save();
        SavedProgress progress(engine);
        c.write(progress);
        EXPECT_EQ(engine.journal().Sum(SavedProgress::kGemCredited), c.credited);
        EXPECT_EQ(engine.journal().Sum(SavedProgress::kGemsSpent), c.spent);
    }
    EXPECT_EQ(SavedKeys(file), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavedProgressWrites,
    ::testing::Values(
        WriteCase{"AWinRaisesTheLevel", {{"level", 4}}, [](SavedProgress& p) { p.RecordWin(); }, {{"level", 5}}, 0, 0},
        WriteCase{"ALevelInsideTheListKeepsTheStoredEntry",
                  {{"oldPlayedSubLevel", 2}},
                  [](SavedProgress& p) { p.RememberLevelChoice(1, std::nullopt); },
                  {{"oldPlayedSubLevel", 2}, {"prevLevel", 1}}, 0, 0},
        WriteCase{"ALevelPastTheListStoresItsEntry",
                  {},
                  [](SavedProgress& p) { p.RememberLevelChoice(9, 3); },
                  {{"oldPlayedSubLevel", 3}, {"prevLevel", 9}}, 0, 0},
        WriteCase{"GemsCreditedOneByOne",
                  {{"gem", 5}},
                  [](SavedProgress& p) { EXPECT_EQ(p.CreditGems(3, "in flight at unload"), 8); },
                  {{"gem", 8}}, 3, 0},
        WriteCase{"AnUpgradeBought",
                  {{"gem", 25}, {"ninja", 2}},
                  [](SavedProgress& p) { EXPECT_TRUE(p.BuyUpgrade("ninja", 20)); },
                  {{"gem", 5}, {"ninja", 3}}, 0, 20},
        WriteCase{"AnUpgradeTheBalanceDoesNotCover",
                  {{"gem", 19}, {"ninja", 2}},
                  [](SavedProgress& p) { EXPECT_FALSE(p.BuyUpgrade("ninja", 20)); },
                  {{"gem", 19}, {"ninja", 2}}, 0, 0},
        WriteCase{"TheUpgradeCountStaysAtTheLargestInt",
                  {{"gem", 30}, {"ninja", INT_MAX}},
                  [](SavedProgress& p) { EXPECT_TRUE(p.BuyUpgrade("ninja", 30)); },
                  {{"gem", 0}, {"ninja", INT_MAX}}, 0, 30},
        WriteCase{"AClaimOwnsAndPlaysTheCharacter",
                  {{"currPlayer", std::string("bruiser")}},
                  [](SavedProgress& p) { p.ClaimCharacter("ninja"); },
                  {{"currPlayer", std::string("ninja")}, {"ninjalockstate", 1}}, 0, 0},
        WriteCase{"ACompletedBarEarnsALockedCharacter",
                  {{"progress", 100}},
                  [](SavedProgress& p) { p.CompleteUnlockBar("ninja", "robot"); },
                  {{"ninjalockstate", -1}, {"nxtPlayer", std::string("robot")}, {"progress", 0}}, 0, 0},
        WriteCase{"ACompletedBarLeavesAnOwnedCharacterOwned",
                  {{"progress", 100}, {"ninjalockstate", 1}},
                  [](SavedProgress& p) { p.CompleteUnlockBar("ninja", "null"); },
                  {{"ninjalockstate", 1}, {"nxtPlayer", std::string("null")}, {"progress", 0}}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
