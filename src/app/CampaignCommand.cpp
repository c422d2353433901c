/*
 * Replaces the levels of the gameplay scenes in three passes. The scene table is first cut into
 * spans of level numbers, one per scene; each scene file is then read, and the name prefix and
 * template of its first level are taken from it; last, the levels are designed in number order,
 * put in place of the old ones and written scene by scene. An unusable table or scene ends the run
 * in the first two passes, before a scene file is written. The boss of one level goes into the
 * design of the next, so the levels form one chain across the scenes.
 */
#include "app/CampaignCommand.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/BalanceCommand.h"
#include "app/ContentText.h"
#include "app/LevelDesign.h"
#include "app/Program.h"
#include "app/ValidateCommand.h"
#include "platform/content/JsonText.h"

namespace gr {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// One gameplay scene of the campaign: its file as read, and the level numbers it plays.
struct CampaignScene {
    std::string name;
    // The scene plays base to base + count - 1: a base of 5 and a count of 3 give levels 5, 6 and
    // 7.
    int base = 0;
    int count = 0;
    Json file;
    // Points inside `file`, so it is set after `file` has been filled; a copy of this struct would
    // still point into the first one's file.
    Json* gameManager = nullptr;  // the Gamemanager's fields in the file (a component or an instance's set)
};

// The fields of the scene's Gamemanager, wherever the file writes them.
Json* GamemanagerFields(Json& file) {
    // The first match in file order wins, and an object's `set` is looked at before its
    // components. The result points into `file`, so what is written through it ends up in the
    // file.
    for (Json& o : file["objects"]) {
        if (o.contains("set") && o["set"].contains("Gamemanager")) return &o["set"]["Gamemanager"];
        if (o.contains("components"))
            for (Json& c : o["components"])
                if (c.value("type", "") == "Gamemanager") return &c;
    }
    return nullptr;
}

}  // namespace

// The options keep references to the fields of `request` and fill them when the command line is
// parsed, so `request` must live until then.
CLI::App* CampaignCommand::Add(CLI::App& app, CampaignRequest& request) {
    CLI::App* campaign = app.add_subcommand(
        "campaign", "Design the campaign's levels into the scene table's gameplay scenes, one per level number");
    Program::AddContentOption(*campaign, request.contentDir, "Content folder, written in place");
    campaign->add_option("--levels", request.levels, "Level numbers 0 to N-1 get a level of their own")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    campaign->add_option("--seed", request.seed, "The same seed designs the same campaign")->capture_default_str();
    return campaign;
}

int CampaignCommand::Run(const CampaignRequest& request, std::ostream& out, std::ostream& err) {
    std::vector<LoadingSceneData> table;
    if (std::string error = BalanceCommand::SceneTable(request.contentDir, table); !error.empty()) {
        err << "gaterun campaign: " << error << '\n';
        return 2;
    }
    // The level numbers each row's scene plays.
    std::vector<CampaignScene> scenes;
    int from = 0;
    for (const LoadingSceneData& row : table) {
        // A row covers the numbers from where the rows before it ended up to its maxLevel, cut at
        // the levels asked for. With maxLevel 5 and 12 and 10 levels asked, the first scene gets 0
        // to 4 and the second 5 to 9.
        const int lo = from, hi = std::min(row.maxLevel, request.levels);
        // Moved on before the row can be skipped, so that `from` ends as the full reach of the
        // table for the check after the loop.
        from = std::max(from, row.maxLevel);
        if (lo >= hi) continue;
        for (const CampaignScene& s : scenes)
            if (s.name == row.sceneName) {
                err << "gaterun campaign: " << row.sceneName << " is named by two rows of the scene table below level "
                    << request.levels << "; a scene has one baseLevelNumber, so it can play its own levels in one row only\n";
                return 2;
            }
        scenes.push_back({row.sceneName, lo, hi - lo, {}, nullptr});
    }
    if (from < request.levels) {
        err << "gaterun campaign: the scene table covers level numbers below " << from << " only, not " << request.levels
            << '\n';
        return 2;
    }
    // Each scene's file, its levels' template and names.
    struct Style {
        std::string frame, prefix;
    };
    // Runs parallel to `scenes`: styles[i] belongs to scenes[i], so neither list may be reordered
    // alone.
    std::vector<Style> styles;
    for (CampaignScene& s : scenes) {
        const fs::path file = fs::path(request.contentDir) / "scenes" / (s.name + ".json");
        std::string why;
        nlohmann::json parsed;
        if (!ParseJson(FileText(file), parsed, why) || !parsed.is_object() || !parsed.contains("objects")) {
            err << "gaterun campaign: scenes/" << s.name << ".json: not a scene file" << (why.empty() ? "" : ": " + why) << '\n';
            return 2;
        }
        s.file = Json::parse(parsed.dump());
        s.gameManager = GamemanagerFields(s.file);
        Style style;
        // With no Gamemanager, or with `levels` missing, empty or not a list, the style stays
        // empty and the scene is refused below.
        const Json* levels = s.gameManager ? &(*s.gameManager)["levels"] : nullptr;
        if (levels && levels->is_array() && !levels->empty())
            for (const Json& o : s.file["objects"])
                if (o.value("name", "") == (*levels)[0] && o.contains("instance")) {
                    style.frame = o["instance"];
                    style.prefix = o["name"];
                    // Dropping the digits at the end leaves what the new names are built on:
                    // "Level12" gives "Level", and the new levels are then Level1, Level2 and so
                    // on, counted from 1 in each scene.
                    while (!style.prefix.empty() && std::isdigit(static_cast<unsigned char>(style.prefix.back())))
                        style.prefix.pop_back();
                }
        if (style.frame.empty()) {
            err << "gaterun campaign: scenes/" << s.name << ".json: its game controller's first level is no instance "
                << "of a level template; there is nothing to build the campaign's levels on\n";
            return 2;
        }
        styles.push_back(style);
    }

    // The levels, by level number, each boss stronger than the one before.
    int boss = 0;
    bool failed = false;
    // Indices are sorted rather than the scenes, which keeps each scene paired with its style.
    std::vector<size_t> order(scenes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return scenes[a].base < scenes[b].base; });
    for (size_t i : order) {
        CampaignScene& s = scenes[i];
        Json& objects = s.file["objects"];
        // The old levels go; the new ones stand where the first of them stood.
        const Json oldNames = (*s.gameManager)["levels"];
        size_t at = objects.size();
        // Going from the back keeps the indices still to be visited valid, and `at` ends on the
        // lowest one removed. With old levels at 1 and 3, 3 goes first, then 1, and the new levels
        // start at 1.
        for (size_t k = objects.size(); k-- > 0;) {
            const std::string name = objects[k].value("name", "");
            if (std::find(oldNames.begin(), oldNames.end(), name) == oldNames.end()) continue;
            at = k;
            objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(k));
        }
        Json names = Json::array();
        for (int k = 0; k < s.count; ++k) {
            const int number = s.base + k;
            const std::string name = styles[i].prefix + std::to_string(k + 1);
            LevelFacts facts;
            Json level = LevelDesign::Design(name, styles[i].frame, number, request.levels, boss, request.seed, facts);
            // Each level goes in right after the one before it. The objects behind it shift, but
            // `gameManager` stays valid: a JSON object that is moved takes its nested values along
            // without changing their place in memory.
            objects.insert(objects.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(k)), level);
            names.push_back(name);
            // Carried on even when the design kept too few promises, and from the last level of
            // one scene to the first of the next.
            boss = facts.boss;
            if (!facts.kept)
                err << "gaterun campaign: level " << number << ": no design in " << LevelDesign::kTries
                    << " tries kept every promise (a boss on the campaign's curve under the well-chosen path, "
                    << "the traps, gaps and enemies of its place in the campaign); the last one tried is written\n";
            // A level that missed its promises does not stop the run; it is still written, and
            // only the exit code tells.
            failed = failed || !facts.kept;
            char line[200];
            std::snprintf(line, sizeof line,
                          "level %3d  %-8s %-9s track %3.0f  rows %2d  gates %2d  enemies %2d  traps %d  gaps %d  gems %2d"
                          "  best path %6lld  boss %6d  (design %d)\n",
                          number, s.name.c_str(), name.c_str(), facts.trackLength, facts.rows, facts.gates, facts.enemies,
                          facts.traps, facts.gaps, facts.gems, facts.bestPath, facts.boss, facts.tries);
            out << line;
        }
        (*s.gameManager)["levels"] = names;
        (*s.gameManager)["baseLevelNumber"] = s.base;
        const fs::path file = fs::path(request.contentDir) / "scenes" / (s.name + ".json");
        std::ofstream write(file, std::ios::binary);
        write << ContentText::Write(s.file);
        if (!write) {
            err << "gaterun campaign: cannot write " << file.string() << '\n';
            return 2;
        }
    }
    // Reads the folder again from disk, so it has to come after the last scene is written.
    const std::vector<std::string> problems = ValidateCommand::Problems(request.contentDir);
    for (const std::string& p : problems) out << p << '\n';
    out << (problems.empty() ? "content ok\n" : "");
    // "content ok" can be printed and the exit code still be 1, when the content validates but a
    // level missed its promises.
    return problems.empty() && !failed ? 0 : 1;
}

}  // namespace gr
