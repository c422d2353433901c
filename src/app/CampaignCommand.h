#pragma once
// `gaterun campaign`: writes the campaign's levels (app/LevelDesign.h) into
// the gameplay scenes of the scene table, so that every level number from 0
// to N - 1 plays a level of its own: each row's scene gets one level for each
// number the row covers below N, its baseLevelNumber set to the row's first
// number, its levels named and built as its levels are now (their prefix,
// "Level" or "HLevel", and their level template). The scenes' other objects
// stay as they are. A scene named by two rows cannot fit both (it has one
// baseLevelNumber) and is refused. It prints a line per level and then
// validates the content: exit 0 when it validates, 1 with the problems.
#include <cstdint>
#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace gr {

struct CampaignRequest {
    std::string contentDir;  // the content folder, written in place
    int levels = 24;         // level numbers 0 to levels - 1 get a level of their own
    uint32_t seed = 1;       // the same seed designs the same campaign
};

class CampaignCommand {
public:
    // Adds the `campaign` subcommand to the program's command line, filling `request`.
    static CLI::App* Add(CLI::App& app, CampaignRequest& request);
    // Designs and writes the levels; returns the exit code (0 written and valid, 1 problems,
    // 2 a table or scene the levels cannot be written into).
    static int Run(const CampaignRequest& request, std::ostream& out, std::ostream& err);
};

}  // namespace gr
