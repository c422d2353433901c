/*
 * Checks the balance of the game's levels by playing each one in child processes of this same
 * program. Levels works out from the scene table which levels can be reached; Run then queues a
 * block of plays per level, lets ChildRuns carry them out, and reads each play's JSON summary back
 * into an Attempt. The results and problems found go to a table or JSON and, on request, to a
 * chart. The order of the queued plays ties results to levels, so queueing and reading back must
 * use the same layout. The exit code is 0 without problems, 1 for problems or unusable content,
 * and 2 when the plays or the chart file fail.
 */
#include "app/BalanceCommand.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/BalanceChart.h"
#include "app/ChildRuns.h"
#include "app/HeadlessRunner.h"
#include "app/Program.h"
#include "flow/GameClasses.h"
#include "flow/Gamemanager.h"
#include "flow/SceneLoader.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace gr {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The start button of the shipped HUD: the play without steering taps it and nothing else.
constexpr const char* kStartScript = R"([{"t": 1.0, "click": "StartButton"}])";

// A folder of its own under the system's temporary folder, removed when it goes.
class Scratch {
public:
    // mkdtemp replaces the X's in the string's own buffer with a unique ending and creates the
    // folder. On failure path_ stays empty, which Run checks before using it.
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "gaterun-balance-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    // The error_code form keeps a failed removal from throwing out of the destructor; leftover
    // files are then simply left behind.
    ~Scratch() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// "a" when the two are equal, else "a-b".
std::string Range(double lo, double hi, int decimals) {
    // The rounded texts are compared, not the numbers: 1.96 and 2.04 with one decimal both read
    // "2.0" and give a single value, while 1.5 and 2 give "1.5-2.0".
    char a[32], b[32];
    std::snprintf(a, sizeof a, "%.*f", decimals, lo);
    std::snprintf(b, sizeof b, "%.*f", decimals, hi);
    return std::string(a) == b ? std::string(a) : std::string(a) + "-" + b;
}

template <class Get>
std::string RangeOf(const std::vector<Attempt>& plays, Get get, int decimals) {
    if (plays.empty()) return "-";
    double lo = get(plays.front()), hi = lo;
    for (const Attempt& a : plays) {
        lo = std::min(lo, static_cast<double>(get(a)));
        hi = std::max(hi, static_cast<double>(get(a)));
    }
    return Range(lo, hi, decimals);
}

template <class Get>
double MeanOf(const std::vector<Attempt>& plays, Get get) {
    if (plays.empty()) return 0;
    double sum = 0;
    for (const Attempt& a : plays) sum += static_cast<double>(get(a));
    return sum / static_cast<double>(plays.size());
}

// How the play without steering ended, in a few words.
std::string UnsteeredText(const BalanceLevel& l) {
    // The order of the tests matters: a win comes first, then a run that ended as "beaten", which
    // is told apart from a loss to the boss even if its outcome is also "lost". Whatever remains
    // shows its raw outcome, including the text FirstAttempt makes up for a missing summary.
    const Attempt& u = l.unsteered;
    const std::string at = " at " + std::to_string(u.runnerLevel);
    if (l.WonUnsteered()) return "WON" + at;
    if (u.runEnd == "beaten") return "beaten" + at;
    if (u.outcome == "lost") return "boss wins" + at;
    return u.outcome + at;
}

// The heading and the rows use separate format strings whose column widths must be changed
// together.
void PrintTable(const std::vector<BalanceLevel>& levels, int seeds, std::ostream& out) {
    char line[256];
    std::snprintf(line, sizeof line, "%5s  %-10s %5s %5s  %15s  %5s  %7s  %5s  %6s  %7s  %s\n", "level", "scene",
                  "entry", "wins", "runner / boss", "power", "ratio", "gems", "reward", "seconds", "unsteered");
    out << line;
    for (const BalanceLevel& l : levels) {
        const std::string wins = std::to_string(l.Wins()) + "/" + std::to_string(seeds);
        // The bot's levels are a range over its plays, while the boss's level is taken from the
        // play without steering.
        const std::string versus =
            RangeOf(l.bot, [](const Attempt& a) { return a.runnerLevel; }, 0) + " / " + std::to_string(l.unsteered.bossLevel);
        std::snprintf(line, sizeof line, "%5d  %-10s %5d %5s  %15s  %5.0f  %7s  %5.1f  %6.1f  %7.1f  %s\n", l.level,
                      l.scene.c_str(), l.entry, wins.c_str(), versus.c_str(),
                      MeanOf(l.bot, [](const Attempt& a) { return a.power; }),
                      RangeOf(l.bot, [](const Attempt& a) { return a.ratio; }, 1).c_str(),
                      MeanOf(l.bot, [](const Attempt& a) { return a.gems; }),
                      MeanOf(l.bot, [](const Attempt& a) { return a.reward; }),
                      MeanOf(l.bot, [](const Attempt& a) { return a.seconds; }), UnsteeredText(l).c_str());
        out << line;
    }
}

// Plays are listed in seed order, so the first element is the play with seed 1.
nlohmann::ordered_json LevelJson(const BalanceLevel& l) {
    nlohmann::ordered_json j;
    j["level"] = l.level;
    j["scene"] = l.scene;
    j["entry"] = l.entry;
    j["wins"] = l.Wins();
    j["plays"] = nlohmann::ordered_json::array();
    for (const Attempt& a : l.bot) j["plays"].push_back(a.ToJson());
    j["unsteered"] = l.unsteered.ToJson();
    j["wonUnsteered"] = l.WonUnsteered();
    j["problems"] = l.problems;
    return j;
}

// The first attempt of a play's summary; an attempt whose outcome tells what went wrong when
// there is none.
Attempt FirstAttempt(const ChildRun& run) {
    // With exceptions turned off, unreadable output gives a discarded value, which is not an
    // object and so falls into the branch below.
    const json summary = json::parse(run.out, nullptr, false);
    Attempt a;
    // The key is tested before it is read, since operator[] on a const object requires the key to
    // exist.
    if (!summary.is_object() || !summary.contains("attempts") || summary["attempts"].empty()) {
        // This text differs from "won", so a play that crashed counts against the level, and the
        // problem line shows its exit code.
        a.outcome = "no summary (exit code " + std::to_string(run.exitCode) + ")";
        return a;
    }
    return Attempt::FromJson(summary["attempts"][0]);
}

}  // namespace

// The options write straight into request when the command line is parsed, so request must outlive
// app's parsing.
CLI::App* BalanceCommand::Add(CLI::App& app, BalanceRequest& request) {
    CLI::App* balance = app.add_subcommand(
        "balance", "Play every authored level with the bot and without steering; a table of how each went");
    Program::AddContentOption(*balance, request.contentDir, "Content folder");
    balance->add_option("--seeds", request.seeds, "The bot plays each level once per seed, seeds 1 to K")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    balance->add_flag("--json", request.json, "Print every play as JSON instead of the table");
    balance->add_option("--svg", request.svgFile, "Draw the difficulty curve into this SVG file");
    balance->add_option("--jobs", request.jobs, "Plays at a time (default: one per core)")->check(CLI::Range(1, 1024));
    return balance;
}

// Builds only the first scene and copies the table out of its SceneLoader. Returns an empty string
// on success; on an error the caller's table is left untouched. The store is opened in memory, so
// reading the content needs no save file.
std::string BalanceCommand::SceneTable(const std::string& contentDir, std::vector<LoadingSceneData>& table) {
    Registry registry;
    RegisterGameClasses(registry);
    Engine engine;
    engine.store().OpenInMemory();
    ContentLoader loader(engine, registry, contentDir);
    std::string first, error;
    if (!HeadlessRunner::FirstScene(contentDir, first, error)) return error;
    Scene scene(engine, first);
    error = loader.BuildScene(first, scene);
    if (!error.empty()) return error;
    const SceneLoader* chooser = scene.FindComponent<SceneLoader>(true);
    if (!chooser || chooser->loadingData.empty())
        return "scenes/" + first + ".json: the first scene has no scene table (a SceneLoader with loadingData)";
    // A copy is needed because the scene and its components are destroyed on return.
    table = chooser->loadingData;
    return "";
}

// Returns an empty string on success, else the reason, with levels left empty.
std::string BalanceCommand::Levels(const std::string& contentDir, std::vector<BalanceLevel>& levels) {
    levels.clear();
    std::vector<LoadingSceneData> table;
    if (std::string error = SceneTable(contentDir, table); !error.empty()) return error;
    Registry registry;
    RegisterGameClasses(registry);
    Engine engine;
    engine.store().OpenInMemory();
    ContentLoader loader(engine, registry, contentDir);
    std::string error;
    // Each gameplay scene's first level number and number of levels.
    struct Levels {
        int base = 0;
        int count = 0;
    };
    // Keyed by scene name, so a scene named by several rows is built only once. After the loop
    // each row's scene has an entry here, which the lookup further down relies on.
    std::map<std::string, Levels> scenes;
    for (const LoadingSceneData& row : table) {
        if (scenes.count(row.sceneName)) continue;
        Scene scene(engine, row.sceneName);
        error = loader.BuildScene(row.sceneName, scene);
        if (!error.empty()) return error;
        const Gamemanager* gm = scene.FindComponent<Gamemanager>(true);
        if (!gm) return "scenes/" + row.sceneName + ".json: the scene table names it, but it holds no Gamemanager";
        scenes[row.sceneName] = {gm->baseLevelNumber, static_cast<int>(gm->levels.size())};
    }
    // Every level number a row covers and its scene holds an entry for, in row order.
    long long from = 0;
    // A row covers the numbers from the highest maxLevel before it up to, but not including, its
    // own. If the row before ends at 10 and this one at 20, and its scene starts at 10 with 8
    // levels, the result is levels 10 to 17, entries 0 to 7.
    for (const LoadingSceneData& row : table) {
        const Levels& s = scenes[row.sceneName];
        const long long lo = std::max<long long>(from, s.base);
        const long long hi = std::min<long long>(row.maxLevel, static_cast<long long>(s.base) + s.count);
        for (long long L = lo; L < hi; ++L) {
            // Asks the same function that picks a scene from the table, so a number it assigns to
            // another scene is left out.
            if (SceneLoader::SceneFor(table, static_cast<int>(L)) != row.sceneName) continue;
            BalanceLevel level;
            level.scene = row.sceneName;
            level.entry = static_cast<int>(L - s.base);
            level.level = static_cast<int>(L);
            levels.push_back(level);
        }
        // Taking the larger value keeps a row with a smaller maxLevel from reopening numbers
        // already covered.
        from = std::max<long long>(from, row.maxLevel);
    }
    if (levels.empty()) return "the scene table reaches no authored level";
    return "";
}

int BalanceCommand::Run(const BalanceRequest& request, std::ostream& out, std::ostream& err) {
    std::vector<BalanceLevel> levels;
    if (std::string error = Levels(request.contentDir, levels); !error.empty()) {
        err << "gaterun balance: " << error << '\n';
        return 1;
    }
    const std::string exe = ChildRuns::OwnExecutable();
    Scratch scratch;
    if (exe.empty() || scratch.path().empty()) {
        err << "gaterun balance: " << (exe.empty() ? "cannot find the program's own file" : "cannot make a scratch folder")
            << '\n';
        return 2;
    }
    const std::string script = (fs::path(scratch.path()) / "start.json").string();
    // The temporary stream closes at the end of this statement, so the script is on disk before a
    // child process opens it.
    std::ofstream(script) << kStartScript;

    // K plays by the bot and one without steering per level, each from a fresh player.
    std::vector<ChildRun> runs;
    // Each level owns a block of seeds + 1 runs, the last one without steering. With 3 seeds, the
    // level at index 2 has runs 8 to 11, and run 11 is the unsteered one.
    const int per = request.seeds + 1;
    for (const BalanceLevel& l : levels)
        for (int k = 0; k < per; ++k) {
            ChildRun run;
            // The number of runs queued so far gives each play a data folder of its own, so plays
            // running side by side share no saved progress.
            const std::string data = (fs::path(scratch.path()) / ("play" + std::to_string(runs.size()))).string();
            run.args = {"--headless", "--services", "none", "--content", request.contentDir, "--data", data, "--scene",
                        l.scene, "--entry", std::to_string(l.entry), "--max-seconds", std::to_string(request.maxSeconds),
                        "--until", "loss"};
            if (k < request.seeds) {
                for (const char* a : {"--bot", "--until", "reward", "--seed"}) run.args.push_back(a);
                run.args.push_back(std::to_string(k + 1));
            } else {
                run.args.push_back("--input");
                run.args.push_back(script);
            }
            runs.push_back(std::move(run));
        }
    // hardware_concurrency may return 0 when the core count is unknown; at least one play then
    // still runs.
    const int jobs = request.jobs > 0 ? request.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const auto started = std::chrono::steady_clock::now();
    if (std::string error = ChildRuns::RunAll(exe, runs, jobs, scratch.path()); !error.empty()) {
        err << "gaterun balance: " << error << '\n';
        return 2;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Summed over all children, so it can exceed the elapsed time when several play at once.
    double cpu = 0;
    for (const ChildRun& r : runs) cpu += r.cpuSeconds;

    // What each level's plays did, and what is wrong with it.
    int problems = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        BalanceLevel& l = levels[i];
        for (int k = 0; k < request.seeds; ++k) l.bot.push_back(FirstAttempt(runs[i * per + static_cast<size_t>(k)]));
        l.unsteered = FirstAttempt(runs[i * per + static_cast<size_t>(request.seeds)]);
        const std::string where = "level " + std::to_string(l.level) + " (" + l.scene + " entry " +
                                  std::to_string(l.entry) + "): ";
        // Names each failing seed with its outcome, so a play can be repeated: with 5 seeds the
        // line may end in "the bot won 3 of 5 plays; not with seed 2 (lost), 5 (unfinished)".
        if (l.Wins() < request.seeds) {
            std::string lost;
            for (int k = 0; k < request.seeds; ++k)
                if (l.bot[static_cast<size_t>(k)].outcome != "won")
                    lost += (lost.empty() ? "" : ", ") + std::to_string(k + 1) + " (" +
                            l.bot[static_cast<size_t>(k)].outcome + ")";
            l.problems.push_back(where + "the bot won " + std::to_string(l.Wins()) + " of " +
                                 std::to_string(request.seeds) + " plays; not with seed " + lost);
        }
        // A win with nothing but the start button tapped counts as a problem, even if the bot won
        // all its plays too.
        if (l.WonUnsteered())
            l.problems.push_back(where + "won without steering: the runner reached the boss at level " +
                                 std::to_string(l.unsteered.runnerLevel) + " against " +
                                 std::to_string(l.unsteered.bossLevel));
        problems += static_cast<int>(l.problems.size());
    }

    // Written before the report, so a chart that cannot be written ends the command with code 2
    // and no table or JSON.
    if (!request.svgFile.empty()) {
        std::ofstream svg(request.svgFile, std::ios::binary);
        svg << BalanceChart::Svg(levels);
        if (!svg) {
            err << "gaterun balance: cannot write " << request.svgFile << '\n';
            return 2;
        }
    }
    char totals[160];
    std::snprintf(totals, sizeof totals, "%zu plays in %.1f s on %d at a time, %.1f CPU seconds", runs.size(), wall,
                  jobs, cpu);
    if (request.json) {
        nlohmann::ordered_json j;
        j["seeds"] = request.seeds;
        j["levels"] = nlohmann::ordered_json::array();
        for (const BalanceLevel& l : levels) j["levels"].push_back(LevelJson(l));
        // Matches the exit code: true goes with 0, false with 1.
        j["ok"] = problems == 0;
        j["plays"] = runs.size();
        j["cpuSeconds"] = std::round(cpu * 10) / 10;
        out << j.dump(2) << '\n';
    } else {
        PrintTable(levels, request.seeds, out);
        for (const BalanceLevel& l : levels)
            for (const std::string& p : l.problems) out << p << '\n';
        // Counts problems rather than levels: a level the bot lost once and that was also won
        // without steering adds 2.
        out << (problems == 0 ? "balance ok: " : "balance: " + std::to_string(problems) + " problems: ")
            << levels.size() << " levels, " << request.seeds << " seeds; " << totals << '\n';
    }
    return problems == 0 ? 0 : 1;
}

}  // namespace gr
