#pragma once
// `gaterun edit`: opens a scene the way the level editor does (the engine in
// editing mode, so authoring aids act and nothing of the game plays), moves
// objects and reshapes a path as asked, lets the path object placers follow,
// and saves the scene (docs/editing.md):
//   1. build the scene; every placer attaches to its path and measures;
//      one edit frame (paths announce changes, placers re-measure moved objects)
//   2. the moves, one edit frame (the moved objects are measured)
//   3. the new path points and NotifyPathModified (attached objects follow),
//      one edit frame
//   4. write the scene file (or --out)
// One line per moved or re-placed object on the output stream.
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace CLI {
class App;
}

namespace gr {

// One object to move: its object path in the scene and its new world position.
struct EditMove {
    std::string object;
    vec3 position{0};
};

struct EditRequest {
    std::string contentDir;        // the content folder
    std::string scene;             // the scene's name (scenes/<scene>.json)
    std::vector<EditMove> moves;   // in the order given
    std::string pathObject;        // the object whose PathCreator gets new points; empty for none
    std::vector<vec3> pathPoints;  // the new control points, local to the path object
    std::string outFile;           // where to save; empty for the scene file itself
};

class EditCommand {
public:
    // Adds the `edit` subcommand to the program's command line, filling `request`.
    static CLI::App* Add(CLI::App& app, EditRequest& request);
    // Carries out the request; returns the exit code (0 saved, 1 the scene, an
    // object or the file could not be used; nothing is saved then).
    static int Run(const EditRequest& request, std::ostream& out, std::ostream& err);
};

}  // namespace gr
