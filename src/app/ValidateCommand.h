#pragma once
// `gaterun validate`: loads every content file (ContentLoader::ValidateAll)
// and checks what the game needs of its data beyond that, one line per
// problem ("file: object path: field: problem"):
//   - every asset and every scene that loads goes through the check hooks of
//     its classes (platform/content/ContentCheck.h): each class checks its own
//     fields beside its Describe (CharacterLevelUpData its form table and
//     identifier, Enemy its form table and boss level, MultiplayerGate its
//     look, CharaterUpgradeSystem its steering, ...), so a new component
//     brings its own checks;
//   - a gameplay scene holds at most one of the two collection screens;
//   - game.json names a first scene that exists, holding a SceneLoader and
//     an active LoadingScene;
//   - what scenes, templates and characters ask the window to draw can be
//     drawn: meshes, sprites and sprite sheets (app/DrawableCheck.h).
#include <ostream>
#include <string>
#include <vector>

namespace gr {

class ValidateCommand {
public:
    // Every problem found in the content folder, one line each; empty when none.
    static std::vector<std::string> Problems(const std::string& contentDir);
    // The problems of one scene of the folder: what stops it loading, else its classes'
    // checks and the rules of a gameplay scene (the other files are taken as they are).
    static std::vector<std::string> SceneProblems(const std::string& contentDir, const std::string& scene);
    // Prints the problems (exit 1) or "content ok" (exit 0).
    static int Run(const std::string& contentDir, std::ostream& out);
};

}  // namespace gr
