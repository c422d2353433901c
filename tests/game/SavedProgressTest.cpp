// The saved progress: each write lands under the game's own keys and is saved
// in one commit (a second store opened on the same file reads it), a purchase
// the balance does not cover changes nothing, a completed unlock bar keeps an
// owned character owned, and saved numbers never wrap.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "flow/SavedProgress.h"
#include "platform/core/Engine.h"

namespace fs = std::filesystem;
using namespace gr;

namespace {

using Keys = std::map<std::string, SettingsStore::Value>;

// One write against a seeded store. warns comes last and has a default, so a row that expects no
// warning can leave it out, and such a row fails if anything at all is warned about.
struct WriteCase {
    const char* name;
    Keys before;
    std::function<void(SavedProgress&)> write;
    // Compared as a whole map, so a stray key fails the case just as a wrong value does.
    Keys after;             // the whole saved store afterwards
    // The journal is checked apart from the balance because the two can differ: crediting 3 gems
    // to a balance of INT_MAX - 1 raises it by 1, yet 3 are journaled.
    long long credited;     // gems journaled as credited
    long long spent;        // gems journaled as spent
    // Two keys written in two commits would fail a row that expects 1, even with the right values
    // in the file. A refused purchase expects 0.
    int commits;            // the store's commits the write made: a step is one transaction
    const char* warns = nullptr;  // a piece of every warning the write gives (one each read), or none
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// Reads the file through a store of its own, so it sees what reached the disk and not what the
// writing engine held in memory. The map sorts the keys, so their order in the store does not
// matter.
Keys SavedKeys(const fs::path& file) {
    SettingsStore reread;
    // EXPECT and not ASSERT, because googletest's fatal assertions return without a value and do
    // not compile in a function that returns one.
    EXPECT_TRUE(reread.Open(file.string()));
    Keys keys;
    for (const auto& e : reread.All()) keys[e.key] = e.value;
    return keys;
}

// Gives each case an empty directory. The process id in its name keeps test processes running side
// by side apart, while cases within one process run in turn and can share the name.
class SavedProgressWrites : public ::testing::TestWithParam<WriteCase> {
protected:
    SavedProgressWrites()
        : dir(fs::temp_directory_path() / ("gr-saved-progress-" + std::to_string(::getpid()))) {
        // Clears what a process with the same id may have left behind when it ended before its
        // destructor ran. A leftover database would add keys to the whole-map comparison.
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
        // The inner block ends the engine, and its store with it, before the file is read again
        // below.
        Engine engine;
        ASSERT_TRUE(engine.store().Open(file.string()));
        for (const auto& [key, value] : c.before) {
            // get_if gives null when the value is not an int. The other branch then expects a
            // string, and std::get throws for any other type.
            if (const int* i = std::get_if<int>(&value))
                engine.store().SetInt(key, *i);
            else
                engine.store().SetString(key, std::get<std::string>(value));
        }
        // The seed values are saved before the commits are counted, so that their own commit is
        // not charged to the write under test.
        engine.store().Save();
        const uint64_t commitsBefore = engine.store().commits();
        SavedProgress progress(engine);
        // The row's lambda may hold expectations of its own on returned values, such as whether a
        // purchase went through. They are reported under this case.
        c.write(progress);
        EXPECT_EQ(engine.journal().Sum(SavedProgress::kGemCredited), c.credited);
        EXPECT_EQ(engine.journal().Sum(SavedProgress::kGemsSpent), c.spent);
        EXPECT_EQ(engine.store().commits() - commitsBefore, static_cast<uint64_t>(c.commits));
        std::vector<std::string> warnings;
        // Lines of other kinds are passed over, so a write may log freely as long as its warnings
        // are the expected ones.
        for (const LogLine& line : engine.log().lines())
            if (line.kind == LogLine::Kind::Warning) warnings.push_back(line.text);
        // With a text given, at least one warning must appear and each must contain it, so an
        // unrelated extra warning fails the case too. The number of warnings is left open because
        // a value may be read more than once.
        if (c.warns) {
            EXPECT_FALSE(warnings.empty());
            for (const std::string& w : warnings) EXPECT_NE(w.find(c.warns), std::string::npos) << w;
        } else {
            EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
        }
    }
    // Runs after the engine is gone, so a change left unsaved shows up here as a missing or old
    // value.
    EXPECT_EQ(SavedKeys(file), c.after);
}

// The purchases trace the balance rule: 25 gems at a price of 20 leave 5 and raise the count from
// 2 to 3, while 19 gems change nothing. At the top, counts and balances stay at INT_MAX where one
// more would overflow. A lock state of 1 means owned, and -1 is what a completed bar writes for a
// character not yet owned. It must not overwrite a 1. The row names become test names, so they
// have to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavedProgressWrites,
    ::testing::Values(
        WriteCase{"AWinRaisesTheLevel", {{"level", 4}}, [](SavedProgress& p) { p.RecordWin(); }, {{"level", 5}}, 0, 0, 1},
        WriteCase{"ALevelInsideTheListKeepsTheStoredEntry",
                  {{"oldPlayedSubLevel", 2}},
                  [](SavedProgress& p) { p.RememberLevelChoice(1, std::nullopt); },
                  {{"oldPlayedSubLevel", 2}, {"prevLevel", 1}}, 0, 0, 1},
        WriteCase{"ALevelPastTheListStoresItsEntry",
                  {},
                  [](SavedProgress& p) { p.RememberLevelChoice(9, 3); },
                  {{"oldPlayedSubLevel", 3}, {"prevLevel", 9}}, 0, 0, 1},
        WriteCase{"GemsCreditedOneByOne",
                  {{"gem", 5}},
                  [](SavedProgress& p) { EXPECT_EQ(p.CreditGems(3, "in flight at unload"), 8); },
                  {{"gem", 8}}, 3, 0, 1},
        WriteCase{"AnUpgradeBought",
                  {{"gem", 25}, {"ninja", 2}},
                  [](SavedProgress& p) { EXPECT_TRUE(p.BuyUpgrade("ninja", 20)); },
                  {{"gem", 5}, {"ninja", 3}}, 0, 20, 1},
        WriteCase{"AnUpgradeTheBalanceDoesNotCover",
                  {{"gem", 19}, {"ninja", 2}},
                  [](SavedProgress& p) { EXPECT_FALSE(p.BuyUpgrade("ninja", 20)); },
                  {{"gem", 19}, {"ninja", 2}}, 0, 0, 0},
        WriteCase{"TheUpgradeCountStaysAtTheLargestInt",
                  {{"gem", 30}, {"ninja", INT_MAX}},
                  [](SavedProgress& p) { EXPECT_TRUE(p.BuyUpgrade("ninja", 30)); },
                  {{"gem", 0}, {"ninja", INT_MAX}}, 0, 30, 1},
        WriteCase{"AClaimOwnsAndPlaysTheCharacter",
                  {{"currPlayer", std::string("bruiser")}},
                  [](SavedProgress& p) { p.ClaimCharacter("ninja"); },
                  {{"currPlayer", std::string("ninja")}, {"ninjalockstate", 1}}, 0, 0, 1},
        WriteCase{"ACompletedBarEarnsALockedCharacter",
                  {{"progress", 100}},
                  [](SavedProgress& p) { p.CompleteUnlockBar("ninja", "robot"); },
                  {{"ninjalockstate", -1}, {"nxtPlayer", std::string("robot")}, {"progress", 0}}, 0, 0, 1},
        WriteCase{"ACompletedBarLeavesAnOwnedCharacterOwned",
                  {{"progress", 100}, {"ninjalockstate", 1}},
                  [](SavedProgress& p) { p.CompleteUnlockBar("ninja", "null"); },
                  {{"ninjalockstate", 1}, {"nxtPlayer", std::string("null")}, {"progress", 0}}, 0, 0, 1},
        // Saved numbers never wrap, and values the game could not have written are read as 0.
        WriteCase{"AWinAtTheHighestLevelLeavesItThere",
                  {{"level", INT_MAX}},
                  [](SavedProgress& p) { p.RecordWin(); },
                  {{"level", INT_MAX}}, 0, 0, 1, "is the highest there is"},
        WriteCase{"GemsStopAtTheLargestBalance",
                  {{"gem", INT_MAX - 1}},
                  [](SavedProgress& p) { EXPECT_EQ(p.CreditGems(3), INT_MAX); },
                  {{"gem", INT_MAX}}, 3, 0, 1, "the most it holds"},
        WriteCase{"GemsAtTheLargestBalanceStayThereSilently",
                  {{"gem", INT_MAX}},
                  [](SavedProgress& p) { EXPECT_EQ(p.CreditGems(1), INT_MAX); },
                  {{"gem", INT_MAX}}, 1, 0, 1},
        WriteCase{"ANegativeUpgradeCountIsReadAsNone",
                  {{"gem", 30}, {"bruiser", -2}},
                  [](SavedProgress& p) {
                      // Reading corrects the value without writing it back: the row allows a
                      // single commit, and the purchase below needs it.
                      EXPECT_EQ(p.UpgradesBought("bruiser"), 0);
                      // The purchase counts from the corrected 0, so 1 is stored. Adding to the
                      // raw -2 would have stored -1. The price of 6 comes off as usual, 30 to 24.
                      EXPECT_TRUE(p.BuyUpgrade("bruiser", 6));
                  },
                  {{"gem", 24}, {"bruiser", 1}}, 0, 6, 1, "\"bruiser\" is -2, below zero; it is read as 0"},
        WriteCase{"ALevelSavedAsTextIsReadAsZero",
                  {{"level", std::string("abc")}},
                  [](SavedProgress& p) { p.RecordWin(); },
                  {{"level", 1}}, 0, 0, 1, "\"level\" holds the text \"abc\" where a number belongs"},
        WriteCase{"GemsSavedAsTextAreReadAsZero",
                  {{"gem", std::string("lots")}},
                  [](SavedProgress& p) { EXPECT_EQ(p.CreditGems(1), 1); },
                  {{"gem", 1}}, 1, 0, 1, "\"gem\" holds the text \"lots\""},
        WriteCase{"ACharacterSavedAsANumberIsReadAsTheDefault",
                  {{"currPlayer", 5}},
                  [](SavedProgress& p) { EXPECT_EQ(p.CurrentCharacter("bruiser"), "bruiser"); },
                  {{"currPlayer", 5}}, 0, 0, 0, "\"currPlayer\" holds the number 5 where a text belongs"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
