#pragma once
// `gaterun validate`: loads every content file (ContentLoader::ValidateAll)
// and checks what the game needs of its data beyond that, one line per
// problem ("file: object path: field: problem"):
//   - game.json names a first scene that exists, and that scene's SceneLoader
//     has a scene table (`loadingData`) with at least one row, in ascending
//     `maxLevel` order, whose scenes exist;
//   - every character (CharacterLevelUpData): a form table that is not
//     empty, ids rising strictly, the first id at most 1; a characterID that
//     is set, unique among the characters, differs from the fixed saved keys
//     and does not end in "lockstate";
//   - every Enemy in a scene: a form table that is not empty and holds an
//     entry whose id is exactly the enemy's playerLevel (its lookup is exact);
//     a boss (isFinalEnemy) with a playerLevel of 1 or more (the reward
//     multiplier divides by it);
//   - every FinalWall in a scene: a row of walls that is not empty;
//   - templates the game expects to carry components: every form-table
//     entry's objectToSpawn a SubCharater and a Ragdoll on its root, the game
//     controller's flyingImage an Image and a RectTransform, the runner's
//     levelUpObject a FlyingText, the HUD's levelObject a LevelIcon;
//   - every gate in a scene shows its look: its label reads its type's sprite
//     tag and N, its renderer has its type's material;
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
    // Prints the problems (exit 1) or "content ok" (exit 0).
    static int Run(const std::string& contentDir, std::ostream& out);
};

}  // namespace gr
