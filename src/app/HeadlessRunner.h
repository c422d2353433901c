#pragma once
// Plays the game without a window: a fixed step of 1/fps real seconds per
// frame (deterministic for a seed), input from a script and/or the bot, until
// one of the asked-for events happens, the time runs out or the script quits,
// then prints the run's summary (app/Summary.h) to the output stream. The set-up
// and the frame step are the play session's (app/PlaySession.h).
#include <ostream>
#include <string>

#include "app/PlaySession.h"

namespace gr {

class Scene;

class HeadlessRunner {
public:
    // Runs a whole play; returns the exit code: 0 after a run (summary
    // printed), 1 when the first scene (or the data folder) cannot be had or
    // (summary printed) when a scene the game asked for could not be loaded,
    // 2 for a bad input script or log destination. Messages go to `err`.
    static int Run(const PlayOptions& options, std::ostream& out, std::ostream& err);

    // The first scene's name from <content>/game.json ("Loading" without the
    // file); false with the error text when the file is unusable.
    static bool FirstScene(const std::string& contentDir, std::string& name, std::string& error);
    // Whether a scene holds a component of the class (inactive objects included).
    static bool SceneHolds(const Scene& scene, const char* typeName);
};

}  // namespace gr
