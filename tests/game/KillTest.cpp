// The promise of the saved progress: a process killed at any instant loses
// nothing it had shown as earned, and leaves progress a player could have had.
// The real program plays the shipped game with the bot and is killed over and
// over; after every kill the store must open cleanly (no damaged file moved
// aside) and hold everything the killed process had told the world: the wins
// in services.jsonl, the gems and purchases in its journal (--journal).
//
// At random instants: SIGKILLs from outside at random moments of bot sessions,
// each session going on from what the last one left.
// At random instants the sessions start at the first Harbor level (its unlock bar is the
// bar to complete). At every commit in turn: from one saved state (a Harbor level with an
// upgrade bought on the start screen and an unlock bar that completes), the
// process kills itself right after its k-th commit, k = 1, 2, ..., until a
// run gets through; the purchase and the completed bar must each be whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BalanceCommand.h"
#include "collection/CharacterFreeUnlockSystem.h"
#include "collection/CharacterUnlockSystem.h"
#include "flow/CharacterLevelUpData.h"
#include "flow/Gamemanager.h"
#include "support/Files.h"
#include "support/Gaterun.h"
#include "support/GaterunProcess.h"
#include "support/ShippedGame.h"

namespace {

namespace fs = std::filesystem;
using gr::test::Child;
using gr::test::JsonLines;
using gr::test::Result;
using nlohmann::json;

// SIGKILLs at random instants, at the least.
constexpr int kRandomKills = 200;
// The longest a killed session lives, in the wall time that a level takes on
// this machine and build, start-up included (measured by the test as it goes):
// about a quarter of the killed sessions win a level, however fast or loaded
// the machine is.
constexpr double kLongestSessionInLevels = 1.3;
// One session in this many is not killed but plays its level through to the win.
constexpr int kPlayedThrough = 10;

// What the checks need to know of the shipped game.
struct Knowledge {
    std::vector<std::string> characters;  // every characterID
    std::vector<std::string> defaults;    // the characters played before any is chosen
    struct Unlock {
        std::string id;
        std::vector<int> steps;  // the bar's percentages after each won level
    };
    std::vector<Unlock> unlockOrder;  // the unlock bar's characters, in order
};

// The shipped game's characters, defaults and unlock order, as the game's own scenes hold them.
Knowledge ReadShippedGame() {
    Knowledge game;
    gr::test::ShippedGame shipped;
    auto addCharacter = [&](const std::shared_ptr<gr::CharacterLevelUpData>& c) {
        if (c && std::find(game.characters.begin(), game.characters.end(), c->characterID) == game.characters.end())
            game.characters.push_back(c->characterID);
    };
    for (const char* scene : {"Harbor", "Meadow"}) {
        EXPECT_EQ(shipped.Load(scene), "") << scene;
        if (const gr::Gamemanager* gm = gr::Gamemanager::instance.get())
            for (const auto& c : gm->listOfCharacters) addCharacter(c);
        if (const gr::CharacterUnlockSystem* unlock = gr::CharacterUnlockSystem::instance.get()) {
            if (unlock->defaultPlayer) game.defaults.push_back(unlock->defaultPlayer->characterID);
            for (const gr::CharacterUnlockData& entry : unlock->characterUnlockDatas)
                if (entry.character) game.unlockOrder.push_back({entry.character->characterID, entry.unlockPercentagePerLevel});
        }
        if (const gr::CharacterFreeUnlockSystem* free = gr::CharacterFreeUnlockSystem::instance.get())
            if (free->defaultPlayer) game.defaults.push_back(free->defaultPlayer->characterID);
    }
    return game;
}

// An integer key of a dump (0 when absent, as the game reads it).
long long Int(const json& store, const std::string& key) {
    auto it = store.find(key);
    return it != store.end() && it->is_number_integer() ? it->get<long long>() : 0;
}

// What one session told before it was killed.
struct Reported {
    int wins = 0;               // gameFinished with won true, in services.jsonl
    long long credited = 0;     // gem-credited in the journal
    long long spent = 0;        // gems-spent in the journal
    long long mostInAFrame = 0; // the most gems credited in one frame
};

Reported ReadReported(const fs::path& services, size_t fromLine, const fs::path& journal) {
    Reported r;
    const std::vector<json> calls = JsonLines(services);
    for (size_t i = fromLine; i < calls.size(); ++i)
        if (calls[i].value("call", "") == "gameFinished" && calls[i].value("won", false)) ++r.wins;
    long frame = -1;
    long long inFrame = 0;
    for (const json& e : JsonLines(journal)) {
        if (e.value("frame", -1L) != frame) inFrame = 0;
        frame = e.value("frame", -1L);
        if (e.value("kind", "") == "gem-credited") {
            r.credited += e.value("value", 0LL);
            r.mostInAFrame = std::max(r.mostInAFrame, inFrame += e.value("value", 0LL));
        }
        if (e.value("kind", "") == "gems-spent") r.spent += e.value("value", 0LL);
    }
    return r;
}

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gr-kill-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        data = dir / "data";
        game = ReadShippedGame();
        ASSERT_FALSE(game.unlockOrder.empty());
        ASSERT_FALSE(game.characters.empty());
    }
    void TearDown() override { fs::remove_all(dir); }

    // A bot session on the shipped game in `data`, its journal in `journal`.
    std::vector<std::string> Session(int seed, const std::string& until) const {
        return {"--headless",  "--bot",           "--seed", std::to_string(seed),
                "--content",   gr::test::ShippedContent().string(),
                "--data",      data.string(),     "--journal", journal.string(),
                "--until",     until,             "--max-seconds", "1000000"};
    }

    // The saved progress, read the way a player's next launch would find it.
    json Progress() const {
        Result dump = Child({"store", "dump", "--data", data.string()}, dir).Wait();
        EXPECT_EQ(dump.code, 0) << dump.err;
        EXPECT_EQ(dump.err, "");  // nothing damaged, no row skipped
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos) << entry.path();
        const json store = json::parse(dump.out, nullptr, false);
        EXPECT_TRUE(store.is_object()) << dump.out;
        return store.is_object() ? store : json::object();
    }

    size_t ServiceLines() const { return fs::exists(services()) ? JsonLines(services()).size() : 0; }
    fs::path services() const { return data / "services.jsonl"; }

    // Gems that the upgrades bought between two states cost: (n + 2) x (n + 3) for the n-th.
    long long Paid(const json& before, const json& after) const {
        long long paid = 0;
        for (const std::string& id : game.characters)
            for (long long n = Int(before, id); n < Int(after, id); ++n) paid += (n + 2) * (n + 3);
        return paid;
    }

    // Where the unlock bar stands: the index of its target in the unlock order.
    size_t Target(const json& store) const {
        const std::string next = store.value("nxtPlayer", "");
        if (next.empty()) return 0;
        if (next == "null") return game.unlockOrder.size();
        for (size_t i = 0; i < game.unlockOrder.size(); ++i)
            if (game.unlockOrder[i].id == next) return i;
        ADD_FAILURE() << "\"nxtPlayer\" names no character of the unlock order: " << next;
        return 0;
    }

    // The checks after every kill, from the progress the session started with.
    void CheckKilled(const json& before, const json& after, const Reported& told) const {
        SCOPED_TRACE("before " + before.dump() + "\nafter " + after.dump());
        // No reported win lost, none invented: a win is saved before it is reported.
        const long long won = Int(after, "level") - Int(before, "level");
        EXPECT_GE(won, told.wins);
        EXPECT_LE(won, told.wins + 1);
        // No landed gem lost, and no purchase half made: every gem is in the balance or
        // paid for an upgrade the store holds.
        const long long paid = Paid(before, after);
        EXPECT_GE(paid, told.spent);
        EXPECT_GE(Int(after, "gem") + paid - Int(before, "gem"), told.credited);
        // The unlock bar: every character before its target earned, the target's bar at one
        // of its own steps, and a bar completed in this session starting again from 0.
        const size_t from = Target(before), to = Target(after);
        EXPECT_GE(to, from);
        for (size_t i = 0; i < to; ++i)
            EXPECT_NE(Int(after, game.unlockOrder[i].id + "lockstate"), 0) << game.unlockOrder[i].id;
        if (to < game.unlockOrder.size()) {
            const std::vector<int>& steps = game.unlockOrder[to].steps;
            const long long progress = Int(after, "progress");
            auto at = std::find(steps.begin(), steps.end(), progress);
            EXPECT_TRUE(progress == 0 || at != steps.end()) << progress;
            // The win that completes a bar leaves its successor at 0; each later win one step on.
            if (to > from && at != steps.end()) {
                EXPECT_LT(at - steps.begin(), won - 1) << progress;
            }
        }
        // The character played is owned, or one played before any is chosen.
        const std::string current = after.value("currPlayer", "");
        if (!current.empty() && std::find(game.defaults.begin(), game.defaults.end(), current) == game.defaults.end()) {
            EXPECT_EQ(Int(after, current + "lockstate"), 1) << current;
        }
    }

    fs::path dir, data, journal;
    Knowledge game;
};

// The first level number the scene table gives to Harbor, the scene with the unlock bar.
int FirstHarborLevel() {
    std::vector<gr::BalanceLevel> campaign;
    EXPECT_EQ(gr::BalanceCommand::Levels(gr::test::ShippedContent().string(), campaign), "");
    auto harbor = std::find_if(campaign.begin(), campaign.end(), [](const gr::BalanceLevel& l) { return l.scene == "Harbor"; });
    EXPECT_NE(harbor, campaign.end());
    return harbor == campaign.end() ? 0 : harbor->level;
}

TEST_F(KillTest, AtRandomInstantsOfBotSessionsNothingReportedIsLost) {
    journal = dir / "journal.jsonl";
    // From the first Harbor level, so that the sessions get to its unlock bar.
    const std::string harbor = std::to_string(FirstHarborLevel());
    Result start = Child({"store", "set", "level", harbor, "--data", data.string()}, dir).Wait();
    ASSERT_EQ(start.code, 0) << start.err;
    json before = Progress();
    // Every tenth session is not killed but plays on to its win: the sessions go somewhere on
    // any machine, and the wall time those levels took paces the random instants of the others
    // (the median, so that the pace follows the machine's load as it changes).
    std::vector<double> levelMs;
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> instant(0, kLongestSessionInLevels);
    int wins = 0, kills = 0;
    for (int session = 0; kills < kRandomKills; ++session) {
        SCOPED_TRACE("session " + std::to_string(session) + ", kill " + std::to_string(kills + 1));
        const size_t servicesBefore = ServiceLines();
        fs::remove(journal);  // a session killed before it opens its journal has told nothing
        Result r;
        if (session % kPlayedThrough == 0) {
            const auto started = std::chrono::steady_clock::now();
            r = Child(Session(session, "win"), dir).Wait();
            levelMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
            ASSERT_EQ(r.code, 0) << r.err;
            ASSERT_EQ(json::parse(r.out, nullptr, false).value("wins", 0), 1) << r.out;
        } else {
            std::vector<double> sorted = levelMs;
            std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
            const double level = sorted[sorted.size() / 2];
            Child killed(Session(session, "scene-load:100000"), dir);
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(level * instant(random)));
            ASSERT_EQ(::kill(killed.pid(), SIGKILL), 0);
            r = killed.Wait();
            ASSERT_EQ(r.signal, SIGKILL) << "the session ended by itself: " << r.err;
            ++kills;
        }
        ASSERT_EQ(r.err, "");
        const Reported told = ReadReported(services(), servicesBefore, journal);
        const json after = Progress();
        CheckKilled(before, after, told);
        if (HasFailure()) return;
        wins += told.wins;
        before = after;
    }
    // The sessions went somewhere: levels won, upgrades bought, a bar completed.
    EXPECT_GT(wins, 10);
    EXPECT_GT(Paid(json::object(), before), 0);
    EXPECT_GT(Target(before), 0u) << wins << " wins, " << before.dump();
}

TEST_F(KillTest, AtEveryCommitInTurnThePurchaseAndTheUnlockBarAreWhole) {
    // A Harbor level with the first character's bar one win from full, gems for an upgrade.
    const fs::path seed = dir / "seed";
    const std::string first = game.unlockOrder.front().id;
    const std::vector<int>& steps = game.unlockOrder.front().steps;
    ASSERT_GE(steps.size(), 2u);
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"level", std::to_string(FirstHarborLevel())}, {"gem", "60"}, {"progress", std::to_string(steps[steps.size() - 2])}}) {
        Result set = Child({"store", "set", key, value, "--data", seed.string()}, dir).Wait();
        ASSERT_EQ(set.code, 0) << set.err;
    }
    auto fromSeed = [&] {
        fs::remove_all(data);
        fs::copy(seed, data, fs::copy_options::recursive);
    };
    // The whole level played through once: the two moments are in it.
    journal = dir / "reference.jsonl";
    fromSeed();
    const json start = Progress();
    Result whole = Child(Session(1, "scene-load:3"), dir).Wait();
    ASSERT_EQ(whole.code, 0) << whole.err;
    const Reported all = ReadReported(services(), 0, journal);
    const json end = Progress();
    ASSERT_EQ(all.wins, 1);
    ASSERT_GT(all.spent, 0) << "no upgrade was bought";
    ASSERT_EQ(Target(end), 1u) << "the unlock bar did not complete: " << end.dump();

    journal = dir / "killed.jsonl";
    int kills = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE("killed after commit " + std::to_string(k));
        ASSERT_LT(k, 100000) << "no run got through";
        fromSeed();
        fs::remove(journal);
        Result r = Child(Session(1, "scene-load:3"), dir, {"GR_TEST_KILL_AFTER_COMMIT=" + std::to_string(k)}).Wait();
        if (r.code == 0) {
            EXPECT_EQ(json::parse(r.out)["store"], end);  // past its last commit the run is the whole one
            break;
        }
        ASSERT_EQ(r.signal, SIGKILL) << r.err;
        ++kills;
        const Reported told = ReadReported(services(), 0, journal);
        const json after = Progress();
        CheckKilled(start, after, told);
        // The frame the kill cut short told nothing: at most its gems are beyond the journal.
        EXPECT_LE(Int(after, "gem") + Paid(start, after) - Int(start, "gem"), told.credited + all.mostInAFrame);
        // The bar completed in one step: moved on, its character earned and the new bar empty.
        if (Target(after) > 0) {
            EXPECT_NE(Int(after, first + "lockstate"), 0);
            EXPECT_EQ(Int(after, "progress"), 0);
        }
        if (HasFailure()) return;
    }
    EXPECT_GT(kills, 0);
}

}  // namespace
