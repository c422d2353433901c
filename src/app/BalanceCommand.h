#pragma once
// `gaterun balance`: plays every authored level the scene table reaches (each
// level number whose row's scene has an entry for it: entry = level number -
// the scene's baseLevelNumber) with the bot, once per seed, and once without
// steering, each play its own process (app/ChildRuns.h), as many at a time as
// there are cores. Every play starts a fresh player (the first character, no
// upgrades): the numbers tell the level, not the player's history. Each play
// goes until the win's reward has landed, or the loss.
//
// It prints a table, one row per level: the level number, scene and entry,
// the bot's wins of K, its runner's level at the boss against the boss's
// level, the power, the reward multiplier, the gems picked up, the reward and
// the game seconds, and how the play without steering ended. A level the bot
// does not win with every seed, or one that is won (the boss reached at its
// level or above) without steering, is a problem: the command lists them and
// exits with 1, else it says "balance ok" and exits with 0. --json prints
// every play instead; --svg draws the difficulty curve (app/BalanceChart.h).
#include <ostream>
#include <string>
#include <vector>

#include "app/BalanceLevel.h"
#include "flow/LoadingSceneData.h"

namespace CLI {
class App;
}

namespace gr {

struct BalanceRequest {
    std::string contentDir;  // the content folder
    int seeds = 3;           // bot plays per level, with seeds 1 to K
    bool json = false;       // print every play as JSON instead of the table
    std::string svgFile;     // where to draw the difficulty curve, "" for nowhere
    int jobs = 0;            // plays at a time; 0 for one per core
    double maxSeconds = 180; // game-clock seconds a play may last
};

class BalanceCommand {
public:
    // Adds the `balance` subcommand to the program's command line, filling `request`.
    static CLI::App* Add(CLI::App& app, BalanceRequest& request);
    // Plays and reports; returns the exit code (0 balanced, 1 problems or content that does
    // not load, 2 a request that cannot be carried out).
    static int Run(const BalanceRequest& request, std::ostream& out, std::ostream& err);
    // The authored levels the first scene's scene table reaches, by level number; "" or why
    // they cannot be had.
    static std::string Levels(const std::string& contentDir, std::vector<BalanceLevel>& levels);
    // The scene table of the content's first scene; "" or why it cannot be had.
    static std::string SceneTable(const std::string& contentDir, std::vector<LoadingSceneData>& table);
};

}  // namespace gr
