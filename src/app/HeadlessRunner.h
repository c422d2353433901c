#pragma once
// Plays the game without a window: a fixed step of 1/fps real seconds per
// frame (deterministic for a seed), input from a script and/or the bot, until
// one of the asked-for events happens or the time runs out, then prints the
// run's summary (app/Summary.h) to the output stream.
//
// Start: the data folder is created when missing, the settings store opened
// from <data>/progress.db, the services (if any) record to
// <data>/services.jsonl, the content registry is filled with the engine's and
// the game's classes, and the first scene named by the content's game.json
// ({"firstScene": "Loading"}; "Loading" without the file) is loaded.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/LogSinks.h"
#include "app/UntilWatch.h"

namespace gr {

class Scene;

struct PlayOptions {
    uint64_t seed = 1;                 // seeds the engine's random source
    double fps = 60;                   // frames per real second
    std::string contentDir;            // the content folder
    std::string dataDir;               // progress.db and services.jsonl
    std::string inputFile;             // input script, "" for none
    bool bot = false;                  // the bot plays
    double maxSeconds = 600;           // real seconds of game clock before stopping
    std::vector<UntilEvent> until;     // stop at the first of these
    bool services = true;              // local publisher services, or none
    bool rewardedEarned = true;        // rewarded advertisements pay out
    std::vector<std::string> samples;  // A/B samples the player is in
    double adSeconds = 0;              // real seconds an advertisement stays open
    std::string logDestination;        // a file, "-" for standard output, "" for no log
    LogSinks::Format logFormat = LogSinks::Format::Text;
};

class HeadlessRunner {
public:
    // Runs a whole play; returns the exit code: 0 after a run (summary
    // printed), 1 when the first scene (or the data folder) cannot be had,
    // 2 for a bad input script or log destination. Messages go to `err`.
    static int Run(const PlayOptions& options, std::ostream& out, std::ostream& err);

    // The first scene's name from <content>/game.json ("Loading" without the
    // file); false with the error text when the file is unusable.
    static bool FirstScene(const std::string& contentDir, std::string& name, std::string& error);
    // Whether a scene holds a component of the class (inactive objects included).
    static bool SceneHolds(const Scene& scene, const char* typeName);
};

}  // namespace gr
