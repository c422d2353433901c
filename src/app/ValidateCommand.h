#pragma once
// `gaterun validate`: loads every content file (ContentLoader::ValidateAll)
// and checks what the game needs of its data beyond that: game.json names a
// first scene that exists, and that scene's SceneLoader has a scene table
// (`loadingData`) with at least one row, in ascending `maxLevel` order, whose
// scenes exist. One line per problem.
#include <ostream>
#include <string>
#include <vector>

namespace gr {

class ValidateCommand {
public:
    // Every problem found in the content folder, one line each; empty when none.
    static std::vector<std::string> Problems(const std::string& contentDir);
    // Prints the problems (exit 1) or "content ok" (exit 0).
    static int Run(const std::string& contentDir, std::ostream& out);
};

}  // namespace gr
