// The gaterun program as a person runs it: the real binary in a child
// process, a fresh data folder per test and the small content folder in
// tests/fixtures/program (a loading scene and a gameplay scene whose buttons
// are wired to the game controller).
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include "support/Files.h"
#include "support/GaterunProcess.h"

namespace {

namespace fs = std::filesystem;
using gr::test::ReadFile;
using gr::test::WriteFile;
using gr::test::Child;
using gr::test::JsonLines;
using gr::test::Result;
using nlohmann::json;

// Starts the program in child processes and judges it by what its user could see: exit code,
// standard output, standard error and the files it leaves in the data folder. Most tests go
// through Play, which adds the fixture and the data folder to the arguments and hands them to Run;
// tests that must kill a living process hold a Child themselves. RawStoreInt and RawExec reach
// into the store file through SQLite directly, so a test can check or spoil it without trusting
// the program's own commands. Runs within one test share `data`, so a later run sees what an
// earlier one saved unless the test deletes the folder in between. The tests expect 0 for success,
// 2 for bad options or scripts and 1 for content or a store that cannot be used.
const fs::path kFixture = fs::path(__FILE__).parent_path().parent_path() / "fixtures" / "program";

// The integer under `key` in a store file, read through a read-only connection
// of its own; -1 while the key (or the file) is not there.
int RawStoreInt(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    // -1 covers a missing file, a missing settings table and a missing row alike, so a key that
    // really holds -1 cannot be told apart from these. A row whose ivalue is NULL reads as 0,
    // because sqlite3_column_int turns NULL into 0.
    int value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The tests poll this file while a running game writes to it: SQLite waits up to a second
        // for a lock to clear before the read gives up and the caller gets -1.
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT ivalue FROM settings WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
            // Binding the key instead of pasting it into the SQL means quotes in it need no
            // escaping; SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
        }
        // Must come before the close, since sqlite3_close refuses a connection that still has
        // statements. After a failed prepare `stmt` is null, and finalizing null does nothing.
        sqlite3_finalize(stmt);
    }
    // Runs on the failure path too: SQLite can hand out a handle even when the open fails, and
    // that handle still has to be released.
    sqlite3_close(db);
    return value;
}

// Runs SQL on a store file through a connection of its own.
void RawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file, which is how tests lay down another program's database,
    // but it does not create folders: the parent must exist. A failing ASSERT returns from this
    // helper alone, and the calling test carries on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << sql;
    // The message was allocated by sqlite3_exec and belongs to the caller. It is null when the SQL
    // succeeded, which sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Folder(const fs::path& dir) {
    // Keyed by file name, so comparing two of these maps notices added, removed and changed files
    // at once, including any side file a reading command might leave. The walk does not descend:
    // the folder is expected to hold plain files.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename()] = ReadFile(entry.path());
    return files;
}

// For a child process that must not be able to write what the test made read-only:
// the superuser can write anything, so a child of the superuser becomes "nobody".
void WithoutTheSuperuser() {
    // An ordinary user is already bound by the permission bits, and could not change identity
    // anyway.
    if (geteuid() != 0) return;
    const gid_t nobody = 65534;
    // The order matters: groups can be dropped only while the process is still the superuser, so
    // setuid comes last. On failure the child leaves through _exit, which skips the exit handlers
    // and stream buffers inherited from the test process, and 125 then fails the caller's check
    // for exit code 0.
    if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(125);
}

// Fixture that gives each test a folder of its own and the means to start the program against it.
// Everything a test writes belongs under `dir`, because that is what TearDown deletes.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gr::test::FreshDir("gr-program");
        // Just a path here, not a folder: the program is expected to make it, and some tests check
        // that it was not made. Tests that plant a store file create the folder first.
        data = dir / "data";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Blocks until the process ends, so it suits runs that stop by themselves. `env` holds
    // NAME=value entries, `inChild` is the hook that lets a test drop the superuser's rights, and
    // `exe` picks another copy of the program.
    Result Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
               const std::function<void()>& inChild = {}, const fs::path& exe = {}) {
        Child child(args, dir, env, inChild, exe);
        return child.Wait();
    }
    // Plays the fixture with a fresh data folder and the extra arguments.
    Result Play(std::vector<std::string> args, const fs::path& content = kFixture) {
        // `data` is passed as it stands, not emptied: a second Play in the same test continues
        // from the first one's store. Tests that need a new game remove the folder before calling,
        // while the kill test relies on it being kept. Environment, child hook and program path
        // cannot be given here; such tests call Run.
        std::vector<std::string> all{"--headless", "--content", content.string(), "--data", data.string()};
        all.insert(all.end(), args.begin(), args.end());
        return Run(all);
    }
    // Writes the text under the test folder and returns its path for --input. Calling it again
    // with the same name replaces the earlier script, which is fine for loops that finish one run
    // before preparing the next.
    std::string Script(const std::string& text, const std::string& name = "input.json") {
        WriteFile(dir / name, text);
        return (dir / name).string();
    }
    // A copy of the fixture to damage.
    fs::path FixtureCopy() {
        // Without an overwrite option fs::copy fails on files that already exist, so a loop has to
        // remove `dir / "content"` before asking for another copy.
        fs::path copy = dir / "content";
        fs::copy(kFixture, copy, fs::copy_options::recursive);
        return copy;
    }
    std::vector<std::string> ServiceCalls() {
        // Reduces each recorded service call to its name, in the order of the file. A line without
        // "call" makes at() throw, which fails the test.
        std::vector<std::string> calls;
        for (const json& line : JsonLines(data / "services.jsonl")) calls.push_back(line.at("call"));
        return calls;
    }

    // `dir` is the root of the test's files. `data` is the data folder handed to Play, and a test
    // may point it elsewhere before the call.
    fs::path dir, data;
};

// ---------------------------------------------------------------- play

TEST_F(ProgramTest, AWinClickedByTheInputScriptIsSavedAndSummarised) {
    // Placed beside the data folder rather than in it, and compared below with both the summary
    // and the service calls.
    const fs::path journal = dir / "journal.jsonl";
    Result r = Play({"--input", Script(R"([{"t": 0.5, "click": "WinButton"}])"), "--until", "win", "--journal",
                     journal.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // Parsing the whole of standard output also proves that nothing but the summary was printed,
    // as stray text would make parse throw.
    json summary = json::parse(r.out);
    EXPECT_EQ(summary["saved"], true);
    EXPECT_FALSE(summary.contains("saveError"));
    // The journal file tells what the summary counts, frame by frame.
    const std::vector<json> entries = JsonLines(journal);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["kind"], "win");
    EXPECT_EQ(summary["wins"], 1);
    EXPECT_EQ(summary["losses"], 0);
    EXPECT_EQ(summary["stoppedBy"], "until:win");
    EXPECT_EQ(summary["sceneLoads"], json({"Loading", "Play"}));
    // The click applies before the first frame at 0.5 s or later: frame 30 at 60 fps.
    EXPECT_EQ(summary["frames"], 30);
    // 30 frames of 1/60 s are 0.5 s of game clock.
    EXPECT_DOUBLE_EQ(summary["seconds"].get<double>(), 0.5);
    // The win moves `level` from 0 to 1, while `prevLevel` still holds 0, the level the scene was
    // started with.
    EXPECT_EQ(summary["store"]["level"], 1);
    EXPECT_EQ(summary["store"]["prevLevel"], 0);
    std::vector<json> calls = JsonLines(data / "services.jsonl");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["call"], "gameFinished");
    EXPECT_EQ(calls[0]["won"], true);
    EXPECT_EQ(calls[0]["score"], 0);
    // The journal and the service record must agree on the frame of the win, although they are
    // separate files.
    EXPECT_EQ(calls[0]["frame"], entries[0]["frame"]);
    // The saved store says the same as the summary.
    EXPECT_EQ(RawStoreInt(data / "progress.db", "level"), 1);
}

TEST_F(ProgramTest, TheBotStartsTheRunAndLeavesAfterTheEnd) {
    // The two endings share one expected course of scene loads and service calls; they differ in
    // the counters, the saved level and the "won" flag.
    struct Case {
        const char* ending;  // the button the script clicks to end the run
        int wins, losses, level;
    };
    for (const Case& c : {Case{"WinButton", 1, 0, 1}, Case{"LoseButton", 0, 1, 0}}) {
        SCOPED_TRACE(c.ending);
        // Otherwise the second ending would start from the level the first one saved, and its
        // expected level of 0 would not hold.
        fs::remove_all(data);
        std::string script = Script(std::string(R"([{"t": 1.0, "click": ")") + c.ending + R"("}])");
        // Bare `scene-load` lets the loading scene and the first Play pass here: the run ends at
        // the third load, the bot's reload after the end.
        Result r = Play({"--bot", "--input", script, "--until", "scene-load"});
        ASSERT_EQ(r.code, 0) << r.err;
        json summary = json::parse(r.out);
        EXPECT_EQ(summary["stoppedBy"], "until:scene-load");
        EXPECT_EQ(summary["sceneLoads"], json({"Loading", "Play", "Play"}));
        EXPECT_EQ(summary["wins"], c.wins);
        EXPECT_EQ(summary["losses"], c.losses);
        // Indexing a non-const json with a missing key yields null, so a store without a level
        // counts as 0, the value expected after a loss.
        EXPECT_EQ(summary["store"]["level"].is_null() ? 0 : summary["store"]["level"].get<int>(), c.level);
        // The bot's start tap and its reload each waited for an interstitial.
        EXPECT_EQ(ServiceCalls(), (std::vector<std::string>{"interstitial", "interstitialClosed", "gameStarted",
                                                            "gameFinished", "interstitial", "interstitialClosed"}));
        // Index 3 is the fourth call in the list just checked, gameFinished.
        EXPECT_EQ(JsonLines(data / "services.jsonl")[3]["won"], c.wins == 1);
    }
}

TEST_F(ProgramTest, WithoutServicesNothingIsRecordedAndTheRunStartsAtOnce) {
    // The same bot run as in the test above, but with the service layer switched off: the reload
    // must still come about without an advertisement to wait for.
    Result r = Play({"--bot", "--services", "none", "--input", Script(R"([{"t": 1, "click": "WinButton"}])"),
                     "--until", "scene-load"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(json::parse(r.out)["sceneLoads"], json({"Loading", "Play", "Play"}));
    EXPECT_FALSE(fs::exists(data / "services.jsonl"));
}

TEST_F(ProgramTest, PointerTapsReachTheButtonUnderThem) {
    // A button counts as clicked when press and release both land on it. The bot is left out of
    // these runs, so gameStarted can come from the scripted pointer alone.
    struct Case {
        const char* name;
        std::string actions;
        bool started;
    };
    // StartButton covers pixels (100, 100) to (300, 200).
    const Case cases[] = {
        {"tap on it", R"([{"t": 0.5, "tap": [200, 150]}])", true},
        {"press, move, release on it", R"([{"t": 0.5, "press": [150, 120]}, {"t": 0.6, "move": [250, 180]},
                                          {"t": 0.7, "release": [250, 180]}])", true},
        // The release takes the press's time: both land before the same frame.
        {"press and release without a time of its own", R"([{"t": 0.5, "press": [200, 150]}, {"release": [200, 150]}])",
         true},
        {"tap beside it", R"([{"t": 0.5, "tap": [400, 150]}])", false},
        {"dragged off before release", R"([{"t": 0.5, "press": [150, 120]}, {"t": 0.6, "release": [600, 900]}])",
         false},
    };
    // The points follow from the button's rectangle: (150, 120) and (250, 180) lie inside it,
    // (400, 150) is right of its edge at x = 300, and (600, 900) is outside in both directions.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        Result r = Play({"--input", Script(c.actions), "--max-seconds", "1"});
        ASSERT_EQ(r.code, 0) << r.err;
        std::vector<std::string> calls;
        // A run in which no service was called may leave no file, so an absent file is taken as an
        // empty list.
        if (fs::exists(data / "services.jsonl")) calls = ServiceCalls();
        // Searched for rather than compared with a whole list, because an advertisement may be
        // recorded before the start.
        bool started = std::find(calls.begin(), calls.end(), "gameStarted") != calls.end();
        EXPECT_EQ(started, c.started);
    }
}

TEST_F(ProgramTest, ARunIsTheSameForTheSameSeedAndInput) {
    const std::string script = Script(R"([{"t": 0.4, "tap": [200, 150]}, {"t": 1.2, "click": "WinButton"}])");
    // Both runs get this same argument list, log path included. The log lies outside `data`, so
    // removing that folder leaves it in place and the second run must begin the file afresh for
    // the comparison to hold.
    std::vector<std::string> args{"--bot", "--seed", "7", "--input", script, "--until", "scene-load", "--log",
                                  (dir / "log.jsonl").string(), "--log-format", "jsonl"};
    Result first = Play(args);
    ASSERT_EQ(first.code, 0) << first.err;
    // Both files are read into memory now, because the next lines delete the first and let the
    // second run replace the other.
    std::string services = ReadFile(data / "services.jsonl"), log = ReadFile(dir / "log.jsonl");
    fs::remove_all(data);
    Result second = Play(args);
    ASSERT_EQ(second.code, 0) << second.err;
    // Compared as raw text, so even a change in number formatting or key order between two runs
    // counts as a difference.
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(services, ReadFile(data / "services.jsonl"));
    EXPECT_EQ(log, ReadFile(dir / "log.jsonl"));
}

TEST_F(ProgramTest, TheRunStopsAtTheAskedEventOrAtTheTimeLimit) {
    // `frames` is the stop time multiplied by the frame rate: 2 s at the default 60 fps give 120,
    // 1 s at --fps 10 gives 10, and a limit of 0 stops before any frame.
    struct Case {
        std::vector<std::string> args;
        const char* stoppedBy;
        int frames;
    };
    const Case cases[] = {
        // The loading bar takes 0.25 s: the gameplay scene is the second load, at frame 15.
        {{"--until", "scene-load:2"}, "until:scene-load:2", 15},
        {{"--until", "scene-load:1"}, "until:scene-load:1", 0},
        {{"--max-seconds", "2"}, "max-seconds", 120},
        {{"--max-seconds", "1", "--fps", "10"}, "max-seconds", 10},
        {{"--max-seconds", "0"}, "max-seconds", 0},
        // The first of several events wins.
        {{"--until", "win", "--until", "scene-load:2", "--max-seconds", "5"}, "until:scene-load:2", 15},
        {{"--until", "loss", "--max-seconds", "1"}, "max-seconds", 60},
    };
    // The cases share one data folder. None of them wins a level, so what one leaves behind does
    // not move the frame counts of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stoppedBy);
        Result r = Play(c.args);
        ASSERT_EQ(r.code, 0) << r.err;
        json summary = json::parse(r.out);
        EXPECT_EQ(summary["stoppedBy"], c.stoppedBy);
        EXPECT_EQ(summary["frames"], c.frames);
    }
}

TEST_F(ProgramTest, TheLogIsWrittenAsTextOrJsonLines) {
    const std::string script = Script(R"([{"t": 0.5, "click": "Nowhere"}])");
    Result text = Play({"--input", script, "--max-seconds", "1", "--log", "-"});
    ASSERT_EQ(text.code, 0) << text.err;
    // The click is due at 0.5 s, before frame 30 runs, so the warning still carries the stamp of
    // the frame last finished: 29 / 60 = 0.483 s. With `--log -` the log shares standard output
    // with the summary, hence a search and not a parse.
    EXPECT_NE(text.out.find("[frame 29 0.483s] warning: Input script: no active button \"Nowhere\" to click\n"),
              std::string::npos)
        << text.out;

    // Into the data folder of a fresh game, which the run makes.
    fs::remove_all(data);
    Result jsonl = Play({"--input", script, "--max-seconds", "1", "--log", (data / "log.jsonl").string(),
                         "--log-format", "jsonl"});
    ASSERT_EQ(jsonl.code, 0) << jsonl.err;
    EXPECT_NO_THROW(json::parse(jsonl.out));  // only the summary on standard output
    std::vector<json> lines = JsonLines(data / "log.jsonl");
    // json equality compares the numbers exactly, so the log must write the time with six
    // decimals: 29 / 60 as 0.483333.
    json expected = {{"time", 0.483333}, {"frame", 29}, {"kind", "warning"},
                     {"text", "Input script: no active button \"Nowhere\" to click"}};
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());

    // Without --log nothing but the summary is printed.
    Result quiet = Play({"--input", script, "--max-seconds", "1"});
    EXPECT_NO_THROW(json::parse(quiet.out));
    EXPECT_EQ(quiet.err, "");
}

TEST_F(ProgramTest, ABadInputScriptIsAClearErrorBeforeAnythingRuns) {
    // `message` is the part of the error that tells the case apart. Actions are numbered from 1,
    // so a fault in the second object reads "action 2", and JSON errors give the column where the
    // offending text begins: 1e999 starts at column 8.
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"[{\"t\": 1, \"tap\": [1, 2]", "not valid JSON"},
        {R"([{"t": 1e999, "tap": [1, 2]}])",
         "not valid JSON: parse error at line 1, column 8: number overflow parsing '1e999'"},
        {R"({"t": 1, "tap": [1, 2]})", "a JSON list of actions"},
        {R"([{"t": 1, "jump": true}])", "action 1: unknown key \"jump\""},
        {R"([{"t": 1, "tap": [1, 2]}, {"t": 2, "tap": [1]}])", "action 2: \"tap\" needs a pixel [x, y]"},
        {R"([{"t": -1, "key": "S"}])", "action 1: \"t\" must be a number of seconds"},
        {R"([{"t": 1, "click": ""}])", "action 1: \"click\" needs a name"},
        {R"([{"t": 1, "tap": [1, 2], "key": "S"}])", "action 1: one action per object"},
        {R"([{"t": 1}])", "action 1: no action"},
        {R"([{"t": 1, "ad": "skipped"}])", "action 1: \"ad\" is \"closed\", \"earned\" or \"declined\""},
        {R"([{"t": 0, "screen": [0, 960]}])", "action 1: \"screen\" needs a size [width, height]"},
        {R"([{"t": 0, "screen": [540, 99999]}])", "action 1: \"screen\" needs a size [width, height]"},
        {R"([{"t": 3, "quit": false}])", "action 1: \"quit\" is true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result r = Play({"--input", Script(c.text)});
        // 2 marks a mistake in what the user passed, as for bad options. The empty output and the
        // absent store show that the script is checked in full before the game opens anything.
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        // "input.json" is the default name used by Script, so the message must name the file as
        // well as the fault.
        EXPECT_NE(r.err.find("input.json: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(data / "progress.db"));
    }
    Result missing = Play({"--input", (dir / "absent.json").string()});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("absent.json"), std::string::npos) << missing.err;
}

TEST_F(ProgramTest, AScriptCanEndThePlayAndCloseTheAdvertisementsItself) {
    // The quit applies before the frame of its time: frames 1 to 29 run.
    Result quit = Play({"--input", Script(R"([{"t": 0.5, "quit": true}])")});
    ASSERT_EQ(quit.code, 0) << quit.err;
    json summary = json::parse(quit.out);
    // One frame fewer than a win clicked at the same 0.5 s, because the quit ends the run before
    // frame 30 while a click is handled within it.
    EXPECT_EQ(summary["frames"], 29);
    EXPECT_EQ(summary["stoppedBy"], "quit");

    // With "ad" actions the advertisements wait for them: the start's interstitial closes at 1.5 s.
    Result ads = Play({"--input", Script(R"([{"t": 0.5, "click": "StartButton"}, {"t": 1.5, "ad": "closed"}])"),
                       "--max-seconds", "2"});
    ASSERT_EQ(ads.code, 0) << ads.err;
    std::vector<json> calls = JsonLines(data / "services.jsonl");
    auto closed = std::find_if(calls.begin(), calls.end(), [](const json& l) { return l["call"] == "interstitialClosed"; });
    ASSERT_NE(closed, calls.end());
    // 1.5 s at 60 fps is frame 90. Without the "ad" action the advertisement would close on its
    // own schedule and not at the script's time.
    EXPECT_EQ((*closed)["frame"], 90);
}

TEST_F(ProgramTest, BadOptionsExitWithTwo) {
    // Besides unknown names and bad numbers, the list holds combinations that are wrong only
    // together: screenshot times that go backwards, and two screenshot files with a single time.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--fps", "0"}, {"--until", "victory"}, {"--until", "scene-load:0"},
             {"--services", "remote"}, {"--rewarded", "maybe"}, {"--log-format", "xml"}, {"--max-seconds", "-1"},
             {"--size", "540"}, {"--size", "0x960"}, {"--size", "540x960x2"}, {"--speed", "-1"},
             {"--screenshot-at", "2", "--screenshot-at", "1"},
             {"--screenshot", "a.png", "--screenshot", "b.png", "--screenshot-at", "1"},
             // Numbers that are not finite would run forever.
             {"--fps", "nan"}, {"--max-seconds", "nan"}, {"--max-seconds", "inf"}, {"--ad-seconds", "nan"},
             {"--speed", "nan"}, {"--screenshot-at", "nan"},
             {"store"}, {"store", "get"}, {"store", "set", "level"}}) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        Result r = Run(args);
        EXPECT_EQ(r.code, 2) << r.err;
        // A refusal without a message would leave the user guessing, so some text on standard
        // error is required, whatever its wording.
        EXPECT_NE(r.err, "");
    }
    // A log that cannot be written is told before the run: here its folder would have to be
    // made inside a plain file.
    WriteFile(dir / "plain.txt", "");
    Result log = Play({"--log", (dir / "plain.txt" / "log.txt").string()});
    EXPECT_EQ(log.code, 2);
    EXPECT_NE(log.err.find("cannot write the log file"), std::string::npos) << log.err;
    // The data folder must still be missing, which shows that the log is opened before the game
    // makes anything.
    EXPECT_FALSE(fs::exists(data));

    Result help = Run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--until"), std::string::npos);
}

TEST_F(ProgramTest, TheDataFolderDefaultsToThePerUserOne) {
    // HOME is set in the first run too, so finding the store under `xdg` proves that XDG_DATA_HOME
    // takes precedence.
    const fs::path xdg = dir / "xdg", home = dir / "home";
    Result r = Run({"--content", kFixture.string(), "--input", Script(R"([{"t": 0.5, "click": "WinButton"}])"),
                    "--until", "win", "--max-seconds", "1"},
                   {"XDG_DATA_HOME=" + xdg.string(), "HOME=" + home.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(RawStoreInt(xdg / "gaterun" / "progress.db", "level"), 1);

    // An empty XDG_DATA_HOME counts as unset, which sends the store to .local/share under HOME.
    Result fallback = Run({"store", "set", "gem", "5"}, {"XDG_DATA_HOME=", "HOME=" + home.string()});
    ASSERT_EQ(fallback.code, 0) << fallback.err;
    EXPECT_EQ(RawStoreInt(home / ".local" / "share" / "gaterun" / "progress.db", "gem"), 5);

    // The content folder comes from GR_CONTENT when --content is not given.
    Result content = Run({"--data", data.string(), "--max-seconds", "0.5"}, {"GR_CONTENT=" + kFixture.string()});
    ASSERT_EQ(content.code, 0) << content.err;
    EXPECT_EQ(json::parse(content.out)["sceneLoads"], json({"Loading", "Play"}));
}

TEST_F(ProgramTest, WithoutGrContentTheProgramPlaysTheContentBesideItself) {
    struct Case {
        // `layout` labels the case in failures. The installed form looks in share/ next to bin/,
        // the build form in a content folder right beside the program.
        const char* layout;
        const char* exe;      // where the program is, under the test folder
        const char* content;  // where the fixture is put; nullptr for nowhere
    };
    const Case cases[] = {
        {"installed", "prefix/bin/gaterun", "prefix/share/gaterun/content"},
        {"build folder", "build/gaterun", "build/content"},
        {"no content", "alone/bin/gaterun", nullptr},
    };
    // One copy of the program, linked into each layout (the program knows where it was started from).
    const fs::path copy = dir / "gaterun";
    // The copy comes first because hard links cannot cross file systems, and the test folder may
    // be on another one than the build. A hard link also has no target to resolve to, unlike a
    // symbolic link, so each layout sees its own path.
    fs::copy_file(GR_GATERUN_BIN, copy);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        const fs::path exe = dir / c.exe;
        fs::create_directories(exe.parent_path());
        fs::create_hard_link(copy, exe);
        if (c.content) {
            fs::create_directories(dir / c.content);
            // The target folder already exists, so fs::copy puts the fixture's contents straight
            // into it.
            fs::copy(kFixture, dir / c.content, fs::copy_options::recursive);
        }
        // An empty GR_CONTENT must count as not given; it also masks a value set in the
        // environment of whoever runs the tests.
        Result r = Run({"--data", data.string(), "--max-seconds", "0.5"}, {"GR_CONTENT="}, {}, exe);
        if (c.content) {
            ASSERT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(json::parse(r.out)["sceneLoads"], json({"Loading", "Play"}));
        } else {
            // The message names the place the content is installed to.
            EXPECT_EQ(r.code, 1);
            EXPECT_NE(r.err.find((dir / "alone/share/gaterun/content").string()), std::string::npos) << r.err;
        }
    }
}

// ---------------------------------------------------------------- damaged inputs

TEST_F(ProgramTest, AStoreFileOfGarbageIsMovedAsideAndTheGamePlaysOn) {
    fs::create_directories(data);
    std::string garbage;
    // A fixed pattern, so that the moved file can be compared byte for byte. It begins with bytes
    // 13 and 252, which is not how an SQLite file starts. The largest product, 4095 * 7919, is
    // about 32 million and fits an int.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) % 256);
    WriteFile(data / "progress.db", garbage);
    Result r = Play({"--input", Script(R"([{"t": 0.5, "click": "WinButton"}])"), "--until", "win"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("warning: Settings store"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
    json summary = json::parse(r.out);
    EXPECT_EQ(summary["store"]["level"], 1);
    // The old bytes survive unchanged under the new name, while a new store takes the original
    // name and receives the win.
    EXPECT_EQ(ReadFile(data / "progress.db.damaged-1"), garbage);
    EXPECT_EQ(RawStoreInt(data / "progress.db", "level"), 1);
}

TEST_F(ProgramTest, AFirstSceneThatCannotBeLoadedExitsWithOne) {
    struct Case {
        const char* name;
        const char* file;      // the file to change, inside the content folder
        const char* contents;  // nullptr: remove it
        const char* message;
    };
    const std::string loading = ReadFile(kFixture / "scenes" / "Loading.json");
    const std::string truncated = loading.substr(0, loading.size() / 2);
    // The cases keep a bare pointer into `truncated`, so that string has to outlive the table.
    const Case cases[] = {
        {"truncated scene file", "scenes/Loading.json", truncated.c_str(), "scenes/Loading.json: JSON parse error"},
        {"no such scene", "game.json", R"({"firstScene": "Lobby"})", "scenes/Lobby.json"},
        {"game.json not JSON", "game.json", "{firstScene", "game.json: not valid JSON"},
        {"game.json without a name", "game.json", R"({"first": "Loading"})", "expected {\"firstScene\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "content");
        fs::path content = FixtureCopy();
        WriteFile(content / c.file, c.contents);
        Result r = Play({"--max-seconds", "1"}, content);
        EXPECT_EQ(r.code, 1);
        // The process must leave by its own exit, not through a crash on the damaged input.
        EXPECT_EQ(r.signal, 0);
        // No summary, because the game never got going. A failure in a later scene, tested next,
        // does print one.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST_F(ProgramTest, AGameplaySceneThatCannotBeLoadedEndsTheRunWithOne) {
    struct Case {
        const char* name;
        std::string rows;     // the scene table
        std::string actions;  // the input script
        std::vector<std::string> loads;
    };
    const char* broken = R"({"objects": [{"name": "Game", "components": [{"type": "Gamemanagr"}]}]})";
    const Case cases[] = {
        // The loading screen's load in the background.
        {"the first gameplay scene", R"([{"maxLevel": 1000, "sceneName": "Broken"}])", "[]", {"Loading"}},
        // The scene chooser's load after a win moved the level into the next row.
        {"the scene after a win",
         R"([{"maxLevel": 1, "sceneName": "Play"}, {"maxLevel": 1000, "sceneName": "Broken"}])",
         R"([{"t": 0.5, "click": "WinButton"}, {"t": 1.0, "click": "ReloadButton"}])", {"Loading", "Play"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "content");
        fs::remove_all(data);
        fs::path content = FixtureCopy();
        std::string loading = ReadFile(content / "scenes" / "Loading.json");
        // Has to match the text in the fixture's Loading.json character for character. If that
        // file is reformatted, find returns npos and replace throws, which fails the test.
        const std::string rows = R"([{"maxLevel": 1000, "sceneName": "Play"}])";
        loading.replace(loading.find(rows), rows.size(), c.rows);
        WriteFile(content / "scenes" / "Loading.json", loading);
        WriteFile(content / "scenes" / "Broken.json", broken);
        Result r = Play({"--input", Script(c.actions), "--max-seconds", "30"}, content);
        EXPECT_EQ(r.code, 1);
        // The whole of standard error is compared, so this message must appear once and alone.
        EXPECT_EQ(r.err, "gaterun: the scene \"Broken\" could not be loaded: scenes/Broken.json: Game: components[0]: "
                         "unknown component class \"Gamemanagr\"\n");
        json summary = json::parse(r.out);
        EXPECT_EQ(summary["stoppedBy"], "scene-load-failed");
        // A scene that failed to load is not listed: Broken is missing from both expected lists.
        EXPECT_EQ(summary["sceneLoads"], json(c.loads));
        // The run was allowed 30 s of game clock; staying under 5 shows that the failure itself
        // ended it.
        EXPECT_LT(summary["seconds"].get<double>(), 5);
    }
}

TEST_F(ProgramTest, ADataFolderThatCannotBeMadeExitsWithOne) {
    WriteFile(dir / "file", "not a folder");
    // A path below a plain file cannot be created by anyone, the superuser included, so this needs
    // none of the permission handling of the read-only tests.
    data = dir / "file" / "data";
    Result r = Play({"--max-seconds", "1"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("cannot create the data folder"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, WithoutGameJsonTheSceneLoadingComesFirst) {
    fs::path content = FixtureCopy();
    // The fixture's own game.json is removed, so "Loading" can come only from the program's
    // default.
    fs::remove(content / "game.json");
    Result r = Play({"--max-seconds", "0.5"}, content);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(json::parse(r.out)["sceneLoads"], json({"Loading", "Play"}));
}

// ---------------------------------------------------------------- a real kill

TEST_F(ProgramTest, AProcessKilledRightAfterTheWinKeepsTheAdvancedLevel) {
    // A run that only ends when killed: the win comes at 0.5 s of game clock.
    Child child({"--headless", "--content", kFixture.string(), "--data", data.string(), "--input",
                 Script(R"([{"t": 0.5, "click": "WinButton"}])"), "--max-seconds", "1000000000"},
                dir);
    const fs::path store = data / "progress.db";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int level = -1;
    // RawStoreInt gives -1 until the store and the key exist, then 1 once the win is committed.
    // The deadline is real time, so a run that never saves fails the test after 30 s instead of
    // hanging it.
    while ((level = RawStoreInt(store, "level")) != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(level, 1) << "the win never reached the store file";
    // SIGKILL cannot be caught, so the program gets no chance to save on its way out: what is read
    // afterwards was already in the file.
    ASSERT_EQ(kill(child.pid(), SIGKILL), 0);
    Result killed = child.Wait();
    // Guards the test's premise, for a run that had ended normally would prove nothing about a
    // kill.
    EXPECT_EQ(killed.signal, SIGKILL) << "the run had ended by itself (exit " << killed.code << ")";
    EXPECT_EQ(killed.out, "") << "the summary of a killed run was printed";

    Result get = Run({"store", "get", "level", "--data", data.string()});
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, "1\n");
    // The next launch plays on from the saved level.
    Result next = Play({"--max-seconds", "0.5"});
    ASSERT_EQ(next.code, 0) << next.err;
    json summary = json::parse(next.out);
    EXPECT_EQ(summary["store"]["level"], 1);
    // The gameplay scene now starts from level 1, so prevLevel catches up with level.
    EXPECT_EQ(summary["store"]["prevLevel"], 1);
}

// ---------------------------------------------------------------- validate

TEST_F(ProgramTest, ValidateAcceptsTheFixture) {
    Result r = Run({"validate", "--content", kFixture.string()});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    // The exact text matters: a warning about the fixture would show here even with exit code 0.
    EXPECT_EQ(r.out, "content ok\n");
}

TEST_F(ProgramTest, ValidateNamesEveryProblemOfABrokenContentFolder) {
    struct Case {
        const char* name;
        // A vector, because some problems need several files to be changed together.
        std::vector<std::pair<std::string, std::string>> files;  // path, contents ("" removes it)
        std::vector<std::string> lines;
    };
    const std::string loader = R"({"objects": [{"name": "SceneLoader", "components": [
        {"type": "SceneLoader", "loadingData": ROWS}, {"type": "LoadingScene"}]}]})";
    // Puts the given rows in place of the four letters ROWS, working on a copy so that the
    // template can be used again by the next case.
    auto withRows = [&](const std::string& rows) {
        std::string s = loader;
        s.replace(s.find("ROWS"), 4, rows);
        return s;
    };
    // The expected lines are exact and ordered. In the drawing case ui/gates has 2 cells, numbered
    // 0 and 1, so sprite 3 is out of range. Its PNG holds plain text and still draws no complaint,
    // so the check looks for the file and not at the picture.
    const Case cases[] = {
        {"empty scene table",
         {{"scenes/Loading.json", withRows("[]")}},
         {"scenes/Loading.json: SceneLoader: SceneLoader.loadingData: the scene table is empty; it needs at least one "
          "row (maxLevel, sceneName)"}},
        {"rows naming no scene, out of order",
         {{"scenes/Loading.json",
           withRows(R"([{"maxLevel": 10, "sceneName": "Play"}, {"maxLevel": 5, "sceneName": "Desert"},
                        {"maxLevel": 20}])")}},
         {// The fixture's Play has one level: the first row's other numbers replay it.
          "scenes/Loading.json: SceneLoader: SceneLoader.loadingData[0].maxLevel: 9 of the numbers 0 to 9 play "
          "random replays: Play has 1 level, for the numbers 0 to 0",
          "scenes/Loading.json: SceneLoader: SceneLoader.loadingData[1].maxLevel: 5 is below the row before (10); "
          "rows go in ascending maxLevel order",
          "scenes/Loading.json: SceneLoader: SceneLoader.loadingData[1].sceneName: no scene \"Desert\" "
          "(scenes/Desert.json)",
          "scenes/Loading.json: SceneLoader: SceneLoader.loadingData[2].sceneName: no scene named"}},
        {"no scene chooser",
         {{"scenes/Loading.json", R"({"objects": [{"name": "Empty"}]})"}},
         {"scenes/Loading.json: the loading scene has no SceneLoader (the scene chooser)"}},
        {"first scene missing",
         {{"game.json", R"({"firstScene": "Lobby"})"}},
         {"scenes/Lobby.json: the first scene \"Lobby\" does not exist (named by game.json)"}},
        {"neither game.json nor a Loading scene",
         {{"game.json", ""}, {"scenes/Loading.json", ""}},
         {"scenes/Loading.json: the first scene \"Loading\" does not exist (without game.json the first scene is "
          "\"Loading\"; game.json's firstScene names another)"}},
        {"a number beyond the range of a double",
         {{"scenes/Loading.json", withRows(R"([{"maxLevel": 1e999, "sceneName": "Play"}])")}},
         {"scenes/Loading.json: JSON parse error at line 2, column 62: number overflow parsing '1e999'"}},
        {"truncated gameplay scene and unknown class",
         {{"scenes/Play.json", R"({"objects": [{"name": "Game", "components": [{"type": "Gamemanagr"}]}]})"},
          {"scenes/Extra.json", R"({"objects": [{"name": "Half")"}},
         {"scenes/Extra.json: JSON parse error at line 1, column 29: syntax error while parsing object - "
          "unexpected end of input; expected '}'",
          "scenes/Play.json: Game: components[0]: unknown component class \"Gamemanagr\""}},
        {"what the window cannot draw",
         {{"templates/odd.json", R"({"template": {"name": "Odd",
             "components": [{"type": "Renderer", "mesh": "teapot"}, {"type": "Image", "sprite": "ui/nothing"}],
             "children": [
               {"name": "Sign", "components": [{"type": "Label", "text": "<sprite=3>2", "spriteSheet": "ui/gates"}]},
               {"name": "Note", "components": [{"type": "Label", "text": "<sprite=0>", "spriteSheet": "ui/signs"}]}]}})"},
          {"sprites/ui/gates.png", "a picture"},
          {"sprites/sprites.json", R"({"ui/gates": {"cells": 2}})"}},
         {"templates/odd.json: Odd: Renderer.mesh: the renderer cannot draw a mesh \"teapot\"",
          "templates/odd.json: Odd: Image.sprite: no sprite \"ui/nothing\" (no sprites/ui/nothing.png); it would not "
          "be drawn",
          "templates/odd.json: Odd/Sign: Label.text: <sprite=3> but the sheet \"ui/gates\" has 2 picture(s)",
          "templates/odd.json: Odd/Note: Label.spriteSheet: no sprite sheet \"ui/signs\" (no sprites/ui/signs.png)"}},
        {"a sprite layout that is not one",
         {{"sprites/sprites.json", R"({"ui/gates": {"cells": 0}})"}},
         {"sprites/sprites.json: \"ui/gates\": cells is a whole number from 1, border a number from 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "content");
        fs::path content = FixtureCopy();
        for (const auto& [path, text] : c.files) {
            if (text.empty())
                fs::remove(content / path);
            else
                WriteFile(content / path, text);
        }
        Result r = Run({"validate", "--content", content.string()});
        EXPECT_EQ(r.code, 1);
        // Problems are printed to standard output, one per line. Comparing whole lists makes an
        // extra, missing or reordered line a failure, not just a wrong one.
        std::vector<std::string> lines;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        EXPECT_EQ(lines, c.lines);
    }
    Result absent = Run({"validate", "--content", (dir / "nowhere").string()});
    EXPECT_EQ(absent.code, 1);
    EXPECT_NE(absent.out.find("content folder not found"), std::string::npos);
}

// ---------------------------------------------------------------- store

TEST_F(ProgramTest, StoreSetsGetsAndDumpsKeys) {
    const std::string d = data.string();
    // Reading a store that was never written creates nothing.
    Result empty = Run({"store", "dump", "--data", d});
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(json::parse(empty.out), json::object());
    EXPECT_FALSE(fs::exists(data / "progress.db"));
    // get reports a missing key with 1, even when there is no store at all.
    EXPECT_EQ(Run({"store", "get", "level", "--data", d}).code, 1);

    // `args` is what follows `store set`: key, value and an optional type flag.
    struct Set {
        std::vector<std::string> args;
        int code;
    };
    // Without a flag the value decides its own type: 3 and -12 become integers, bruiser a text.
    // --text keeps the zeros of 0042, and --int refuses 7x. 99999999999 exceeds the 32-bit maximum
    // of 2147483647, so it is kept as text.
    const Set sets[] = {
        {{"level", "3"}, 0},
        {{"gem", "-12"}, 0},
        {{"currPlayer", "bruiser"}, 0},
        {{"code", "0042", "--text"}, 0},
        {{"big", "99999999999"}, 0},  // beyond 32 bits: a text
        {{"score", "7", "--int"}, 0},
        {{"bad", "7x", "--int"}, 2},
        {{"both", "1", "--int", "--text"}, 2},
    };
    for (const Set& s : sets) {
        std::vector<std::string> args{"store", "set"};
        args.insert(args.end(), s.args.begin(), s.args.end());
        args.insert(args.end(), {"--data", d});
        Result r = Run(args);
        EXPECT_EQ(r.code, s.code) << s.args[0] << ": " << r.err;
    }
    Result dump = Run({"store", "dump", "--data", d});
    ASSERT_EQ(dump.code, 0) << dump.err;
    // Comparing the whole object also shows that the two refused calls stored nothing: neither
    // "bad" nor "both" appears. Integers come back as numbers and texts as strings.
    EXPECT_EQ(json::parse(dump.out), json({{"big", "99999999999"},
                                           {"code", "0042"},
                                           {"currPlayer", "bruiser"},
                                           {"gem", -12},
                                           {"level", 3},
                                           {"score", 7}}));
    EXPECT_EQ(Run({"store", "get", "level", "--data", d}).out, "3\n");
    EXPECT_EQ(Run({"store", "get", "currPlayer", "--data", d}).out, "bruiser\n");
    Result absent = Run({"store", "get", "bad", "--data", d});
    EXPECT_EQ(absent.code, 1);
    EXPECT_EQ(absent.out, "");
    EXPECT_NE(absent.err.find("no key \"bad\""), std::string::npos);
    // What the game reads is what store set wrote.
    Result play = Play({"--max-seconds", "0.5"});
    ASSERT_EQ(play.code, 0) << play.err;
    EXPECT_EQ(json::parse(play.out)["store"]["level"], 3);
}

TEST_F(ProgramTest, ReadingCommandsReportAStoreTheyCannotReadAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;  // makes the store file
        const char* problem;
        int setCode;  // what store set does with it
    };
    // The two cases part on writing: a damaged file may be replaced after it is set aside, while a
    // healthy database of another program must be refused, hence 0 and 1.
    const Case cases[] = {
        {"bytes of no database", [](const fs::path& f) { WriteFile(f, std::string(3000, '\x7f')); }, "is damaged", 0},
        {"another program's database",
         [](const fs::path& f) { RawExec(f, "CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT);"); },
         "is not a gaterun store", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::create_directories(data);
        c.make(data / "progress.db");
        // Taken before any command runs. Both reading commands are held against this one snapshot,
        // so neither may change a byte or leave a file behind.
        const auto before = Folder(data);
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"dump"}, std::vector<std::string>{"get", "level"}}) {
            std::vector<std::string> args{"store"};
            args.insert(args.end(), command.begin(), command.end());
            args.insert(args.end(), {"--data", data.string()});
            Result r = Run(args);
            EXPECT_EQ(r.code, 1) << command[0];
            EXPECT_EQ(r.out, "") << command[0];
            EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("nothing was changed"), std::string::npos) << r.err;
            EXPECT_EQ(Folder(data), before) << command[0];
        }
        // Writing keeps the damaged copy and starts afresh; another program's file stays as it is.
        Result set = Run({"store", "set", "level", "3", "--data", data.string()});
        EXPECT_EQ(set.code, c.setCode) << set.err;
        // The reason is reported even when the set succeeds, so that the user learns why the old
        // values are gone.
        EXPECT_NE(set.err.find(c.problem), std::string::npos) << set.err;
        if (c.setCode == 0) {
            EXPECT_EQ(ReadFile(data / "progress.db.damaged-1"), before.at("progress.db"));
            EXPECT_EQ(Run({"store", "get", "level", "--data", data.string()}).out, "3\n");
        } else {
            // A refused write must leave the folder as it found it, with no new store and no copy.
            EXPECT_EQ(Folder(data), before);
        }
    }
}

TEST_F(ProgramTest, AnotherProgramsDatabaseIsLeftAloneAndTheRunSaysItIsNotSaved) {
    fs::create_directories(data);
    RawExec(data / "progress.db", "CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO photos VALUES(1, 'a');");
    // Read after RawExec has closed its connection, so these are the file's settled contents.
    const std::string before = ReadFile(data / "progress.db");
    Result r = Play({"--services", "none", "--input", Script(R"([{"t": 0.5, "click": "WinButton"}])"), "--until", "win"});
    // Being unable to save does not fail the run: it ends with 0, and the summary carries the bad
    // news.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("not a gaterun store"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("left as it is"), std::string::npos) << r.err;
    const json summary = json::parse(r.out);
    EXPECT_EQ(summary["saved"], false);
    // value() with a fallback is used because operator[] on a const json must not be given a key
    // that is missing.
    EXPECT_NE(summary.value("saveError", "").find("not a gaterun store"), std::string::npos) << summary.dump();
    EXPECT_EQ(ReadFile(data / "progress.db"), before);
    EXPECT_FALSE(fs::exists(data / "progress.db.damaged-1"));
}

TEST_F(ProgramTest, SavesThatFailAreSaidOnceAndTheSummaryIsMarked) {
    // The store must exist first, as the trigger below needs the settings table; this also fixes
    // the level the file will keep, 2.
    ASSERT_EQ(Run({"store", "set", "level", "2", "--data", data.string()}).code, 0);
    // Every commit from now on fails, the way it does on a full disk.
    RawExec(data / "progress.db",
            "CREATE TRIGGER full BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
    // A win, then the reload: several saves fail in turn.
    Result r = Play({"--services", "none", "--input",
                     Script(R"([{"t": 0.5, "click": "WinButton"}, {"t": 0.6, "click": "ReloadButton"}])"), "--until",
                     "scene-load:3"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string told = "progress is not being saved: saving failed: database or disk is full";
    ASSERT_NE(r.err.find(told), std::string::npos) << r.err;
    // The first and the last occurrence are at the same place, so several failed saves gave one
    // message.
    EXPECT_EQ(r.err.find(told), r.err.rfind(told)) << r.err;  // once
    const json summary = json::parse(r.out);
    // The win counts in memory, 2 + 1 = 3, although it could not be stored.
    EXPECT_EQ(summary["store"]["level"], 3);  // what the game played with
    EXPECT_EQ(summary["saved"], false);
    EXPECT_NE(summary.value("saveError", "").find("disk is full"), std::string::npos) << summary.dump();
    EXPECT_EQ(RawStoreInt(data / "progress.db", "level"), 2);  // what the file holds
}

TEST_F(ProgramTest, AStoreThatCannotBeWrittenIsPlayedFromWhatItHolds) {
    struct Case {
        const char* name;
        fs::perms folder;  // the data folder's permissions (progress.db is read-only in both)
    };
    // A read-only folder stops the program from creating files beside the store. In the second
    // case the folder is open to all, so the child, which may run as "nobody", is hindered by the
    // file's own mode and nothing else.
    const Case cases[] = {
        {"read-only data folder", fs::perms(0555)},
        {"read-only progress.db", fs::perms(0777)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        // The store has to be written before the permissions are taken away, file first and folder
        // last.
        ASSERT_EQ(Run({"store", "set", "level", "7", "--data", data.string()}).code, 0);
        fs::permissions(data / "progress.db", fs::perms(0444));
        fs::permissions(data, c.folder);
        const std::string before = ReadFile(data / "progress.db");
        // Spelled out in full because Play has no way to pass the hook that sheds the superuser's
        // rights, without which the permissions would not bind.
        Result r = Run({"--headless", "--content", kFixture.string(), "--data", data.string(), "--services", "none",
                        "--max-seconds", "0.5"},
                       {}, WithoutTheSuperuser);
        // Restored before the first ASSERT can leave the test: files in a folder without write
        // permission cannot be deleted, so TearDown or the next case would fail on it.
        fs::permissions(data, fs::perms(0755));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.err.find("can be read but not written"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("changes will not be saved"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("progress is not being saved"), std::string::npos) << r.err;  // said once, at the start
        const json summary = json::parse(r.out);
        EXPECT_EQ(summary["store"]["level"], 7);
        EXPECT_EQ(summary["store"]["prevLevel"], 7);  // the scene started from the saved level
        EXPECT_EQ(summary["saved"], false);
        EXPECT_NE(summary.value("saveError", "").find("cannot write"), std::string::npos) << summary.dump();
        EXPECT_EQ(ReadFile(data / "progress.db"), before);
    }
}

TEST_F(ProgramTest, ASecondProcessOnTheSameDataFolderIsRefused) {
    // A run that only ends when killed.
    Child first({"--headless", "--content", kFixture.string(), "--data", data.string(), "--max-seconds", "1000000000"},
                dir);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // prevLevel reads as -1 until the first save and as 0 once the gameplay scene has started, so
    // 0 tells that the first process is up and has its store open.
    while (RawStoreInt(data / "progress.db", "prevLevel") != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(RawStoreInt(data / "progress.db", "prevLevel"), 0) << "the first run never saved";

    Result second = Play({"--max-seconds", "0.5"});
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.out, "");
    EXPECT_NE(second.err.find("is in use by another gaterun process"), std::string::npos) << second.err;
    // `store set` is refused like a second game, since it would change values under the running
    // one.
    Result set = Run({"store", "set", "level", "5", "--data", data.string()});
    EXPECT_EQ(set.code, 1);
    EXPECT_NE(set.err.find("is in use by another gaterun process"), std::string::npos) << set.err;
    // Reading needs no lock.
    Result dump = Run({"store", "dump", "--data", data.string()});
    EXPECT_EQ(dump.code, 0) << dump.err;
    EXPECT_EQ(json::parse(dump.out)["prevLevel"], 0);

    ASSERT_EQ(kill(first.pid(), SIGKILL), 0);
    // Waiting for the end matters: until the killed process is really gone it may still hold the
    // store, and the next run could be refused.
    EXPECT_EQ(first.Wait().signal, SIGKILL);
    // The folder is free again once the first process has gone, however it went.
    Result after = Play({"--max-seconds", "0.5"});
    EXPECT_EQ(after.code, 0) << after.err;
}

}  // namespace
