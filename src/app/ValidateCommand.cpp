#include "app/ValidateCommand.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "app/DrawableCheck.h"
#include "app/HeadlessRunner.h"
#include "collection/ChangeCharacter.h"
#include "collection/CharacterFreeUnlockSystem.h"
#include "collection/CharacterUnlockSystem.h"
#include "flow/CharacterLevelUpData.h"
#include "flow/GameClasses.h"
#include "flow/Gamemanager.h"
#include "flow/SavedProgress.h"
#include "hud/FlyingText.h"
#include "hud/LevelIcon.h"
#include "hud/UImanager.h"
#include "opponents/Enemy.h"
#include "opponents/FinalWall.h"
#include "opponents/Ragdoll.h"
#include "platform/animation/Animator.h"
#include "platform/components/Renderer.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "runner/CharaterUpgradeSystem.h"
#include "runner/MultiplayerGate.h"
#include "runner/SubCharater.h"

namespace gr {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// game.json is the program's own file, checked below, not a content file.
constexpr const char* kGameFileLine = "game.json: not a scene, template or asset file";

void Collect(SceneObject& o, const char* typeName, std::vector<Component*>& out) {
    for (const auto& c : o.components())
        if (!c->destroyedFlag() && std::string_view(c->TypeName()) == typeName) out.push_back(c.get());
    for (Transform* child : o.transform().children()) Collect(child->object(), typeName, out);
}

// The scene table of one SceneLoader, as written in content.
void CheckSceneTable(const Component& loader, const Registry& registry, const Scene& scene,
                     const ContentLoader& content, const std::string& file, std::vector<std::string>& problems) {
    const std::string where = ContentError::Format(file, loader.object().path(), "SceneLoader.loadingData", "");
    const TypeInfo* info = registry.Of(loader);
    const FieldInfo* field = info ? info->FindField("loadingData") : nullptr;
    if (!field) {
        problems.push_back(where + ": the SceneLoader class has no scene table field");
        return;
    }
    SaveContext ctx(&registry);
    ctx.SetSceneRoot(&scene);
    const json table = field->write(&loader, ctx);
    if (!table.is_array() || table.empty()) {
        problems.push_back(where + ": the scene table is empty; it needs at least one row (maxLevel, sceneName)");
        return;
    }
    const std::vector<std::string> scenes = content.SceneNames();
    long long previous = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const json& row = table[i];
        const std::string at = where + "[" + std::to_string(i) + "]";
        const json maxLevel = row.value("maxLevel", json());
        const std::string name = row.value("sceneName", std::string());
        if (maxLevel.is_number_integer()) {
            if (i > 0 && maxLevel.get<long long>() < previous)
                problems.push_back(at + ".maxLevel: " + std::to_string(maxLevel.get<long long>()) +
                                   " is below the row before (" + std::to_string(previous) +
                                   "); rows go in ascending maxLevel order");
            previous = maxLevel.get<long long>();
        }
        if (name.empty())
            problems.push_back(at + ".sceneName: no scene named");
        else if (std::find(scenes.begin(), scenes.end(), name) == scenes.end())
            problems.push_back(at + ".sceneName: no scene \"" + name + "\" (scenes/" + name + ".json)");
    }
}

// ---------------------------------------------------------------- game data

// A characterID names keys of its own in the same flat name space as the fixed keys of the
// saved progress.
constexpr std::string_view kLockSuffix = SavedProgress::kLockStateSuffix;

std::string Line(const std::string& file, const std::string& path, const std::string& field,
                 const std::string& problem) {
    return ContentError::Format(file, path, field, problem);
}

std::string Quoted(const std::string& s) { return ContentError::Quote(s); }

// Whether a template's root carries a component of class T; `what` names it in the problem.
template <class T>
void NeedOnRoot(const TemplateRef& t, const char* what, const std::string& file, const std::string& path,
                const std::string& field, std::vector<std::string>& problems) {
    if (!t || t->root().GetComponent<T>()) return;
    problems.push_back(Line(file, path, field, t->name() + " has no " + what + " on its root"));
}

// What the runner and the enemies ask of a form's animator: the parameters they set, the
// boss's victory state, and a clip whose event lands the punch.
void CheckFormAnimator(const Template& form, std::vector<std::string>& problems) {
    const SceneObject& root = form.root();
    const SubCharater* sub = root.GetComponent<SubCharater>();
    if (!sub) return;
    const std::string field = "SubCharater.animController";
    const Animator* animator = sub->animController.get();
    if (!animator) {
        problems.push_back(Line(form.name(), root.name(), field,
                                "no animator; the form cannot run, punch or dance (its punch lands by an "
                                "animation event calling Attack)"));
        return;
    }
    if (&animator->object() != &root)
        problems.push_back(Line(form.name(), root.name(), field,
                                "the animator is on " + animator->object().name() +
                                    ", not on the form's root; its events do not reach the SubCharater"));
    const AnimatorController* k = animator->controller.get();
    if (!k) {
        problems.push_back(Line(form.name(), root.name(), field, "the animator has no controller"));
        return;
    }
    const std::string where = (k->assetPath().empty() ? std::string("the controller") : k->assetPath());
    struct Wanted {
        const char* name;
        AnimatorParameterType type;
        const char* typeName;
    };
    static constexpr Wanted kParameters[] = {{"MOVE", AnimatorParameterType::Bool, "Bool"},
                                             {"POSE", AnimatorParameterType::Trigger, "Trigger"},
                                             {"ATTACK", AnimatorParameterType::Trigger, "Trigger"},
                                             {"DANCE", AnimatorParameterType::Trigger, "Trigger"},
                                             {"DanceFact", AnimatorParameterType::Float, "Float"}};
    for (const Wanted& w : kParameters) {
        const int p = k->FindParameter(w.name);
        if (p < 0 || k->parameters[static_cast<size_t>(p)].type != w.type)
            problems.push_back(Line(form.name(), root.name(), field,
                                    where + " has no " + w.typeName + " parameter " + Quoted(w.name)));
    }
    if (k->FindState("Victory") < 0)
        problems.push_back(Line(form.name(), root.name(), field, where + " has no state \"Victory\""));
    bool lands = false;
    for (const AnimatorState& state : k->states)
        if (const AnimationClip* clip = k->ClipOf(state))
            for (const AnimEvent& e : clip->events) lands = lands || e.op == "Attack";
    if (!lands)
        problems.push_back(Line(form.name(), root.name(), field,
                                where + " plays no clip with an event calling \"Attack\"; a punch would never land"));
}

// A form table's entries each name a form template carrying a SubCharater and a Ragdoll;
// each template's animator is checked once (`seen`).
void CheckForms(const std::vector<LevelUpData>& table, const std::string& file, const std::string& path,
                const std::string& field, std::set<const Template*>& seen, std::vector<std::string>& problems) {
    for (size_t i = 0; i < table.size(); ++i) {
        const std::string at = field + "[" + std::to_string(i) + "].objectToSpawn";
        const TemplateRef& form = table[i].objectToSpawn;
        if (!form) {
            problems.push_back(Line(file, path, at, "no form template"));
            continue;
        }
        NeedOnRoot<SubCharater>(form, "SubCharater", file, path, at, problems);
        NeedOnRoot<Ragdoll>(form, "Ragdoll", file, path, at, problems);
        if (seen.insert(form.get()).second) CheckFormAnimator(*form, problems);
    }
}

// A character's form table: not empty, ids rising strictly, the first at most 1.
void CheckCharacter(const CharacterLevelUpData& c, const std::string& file, std::set<const Template*>& seen,
                    std::vector<std::string>& problems) {
    const std::string field = "CharacterLevelUpData.levelUpCharater";
    const auto& table = c.levelUpCharater;
    if (table.empty()) {
        problems.push_back(Line(file, "", field, "the form table is empty; the runner needs a form for every level"));
        return;
    }
    if (table.front().id > 1)
        problems.push_back(Line(file, "", field + "[0].id",
                                "the first id is " + std::to_string(table.front().id) +
                                    "; it must be at most 1, or levels below it have no form"));
    for (size_t i = 1; i < table.size(); ++i)
        if (table[i].id <= table[i - 1].id)
            problems.push_back(Line(file, "", field + "[" + std::to_string(i) + "].id",
                                    std::to_string(table[i].id) + " does not rise above the entry before (" +
                                        std::to_string(table[i - 1].id) + "); ids rise strictly"));
    CheckForms(table, file, "", field, seen, problems);
}

// characterIDs: set, unique, clear of the fixed keys and of the ownership suffix.
void CheckCharacterIds(const std::vector<std::pair<std::string, const CharacterLevelUpData*>>& characters,
                       std::vector<std::string>& problems) {
    std::map<std::string, std::string> firstFile;
    for (const auto& [file, c] : characters) {
        const std::string field = "CharacterLevelUpData.characterID";
        const std::string& id = c->characterID;
        if (id.empty()) {
            problems.push_back(Line(file, "", field, "no characterID; it is the settings key of the upgrades"));
            continue;
        }
        for (const char* key : SavedProgress::kFixedKeys)
            if (id == key)
                problems.push_back(Line(file, "", field, Quoted(id) + " is one of the saved game's own keys"));
        if (id.size() >= kLockSuffix.size() && id.compare(id.size() - kLockSuffix.size(), kLockSuffix.size(),
                                                          kLockSuffix) == 0)
            problems.push_back(Line(file, "", field,
                                    Quoted(id) + " ends in " + Quoted(std::string(kLockSuffix)) +
                                        ", the suffix of the ownership keys"));
        auto [it, fresh] = firstFile.emplace(id, file);
        if (!fresh)
            problems.push_back(Line(file, "", field, Quoted(id) + " is also the characterID of " + it->second));
    }
}

// The unlock order: every entry a character, and percentages that rise from above 0 to
// exactly 100, each once (the bar completes only on 100).
void CheckUnlockOrder(const CharacterUnlockSystem& unlock, const std::string& file, const std::string& path,
                      std::vector<std::string>& problems) {
    const std::string field = "CharacterUnlockSystem.characterUnlockDatas";
    for (size_t i = 0; i < unlock.characterUnlockDatas.size(); ++i) {
        const CharacterUnlockData& entry = unlock.characterUnlockDatas[i];
        const std::string which =
            "entry " + std::to_string(i) + (entry.character ? " (" + Quoted(entry.character->characterID) + ")" : "");
        if (!entry.character) problems.push_back(Line(file, path, field, which + " has no character"));
        const std::vector<int>& steps = entry.unlockPercentagePerLevel;
        if (steps.empty()) {
            problems.push_back(Line(file, path, field, which + ": no percentages; its bar would never fill"));
            continue;
        }
        bool rising = steps.front() > 0;
        for (size_t k = 1; k < steps.size(); ++k) rising = rising && steps[k] > steps[k - 1];
        if (!rising || steps.back() > 100)
            problems.push_back(Line(file, path, field,
                                    which + ": the percentages must rise from above 0, each once, up to 100"));
        else if (steps.back() != 100)
            problems.push_back(Line(file, path, field,
                                    which + ": the last percentage is " + std::to_string(steps.back()) +
                                        "; the character is earned only when the bar reaches 100"));
    }
}

// What the game reads of the components of one scene object.
void CheckSceneObject(SceneObject& o, const std::string& file, std::set<const Template*>& seen,
                      std::vector<std::string>& problems) {
    const std::string path = o.path();
    for (const auto& c : o.components()) {
        if (c->destroyedFlag()) continue;
        if (auto* e = dynamic_cast<Enemy*>(c.get())) {
            if (e->isFinalEnemy && e->playerLevel <= 0)
                problems.push_back(Line(file, path, "Enemy.playerLevel",
                                        "the boss's level is " + std::to_string(e->playerLevel) +
                                            "; the reward multiplier divides by it, so a boss needs a level of 1 "
                                            "or more"));
            const std::string field = "Enemy.levelUpCharater";
            if (e->levelUpCharater.empty()) {
                problems.push_back(Line(file, path, field, "the form table is empty; the enemy shows no form"));
                continue;
            }
            const bool found = std::any_of(e->levelUpCharater.begin(), e->levelUpCharater.end(),
                                           [&](const LevelUpData& d) { return d.id == e->playerLevel; });
            if (!found)
                problems.push_back(Line(file, path, field,
                                        "no entry has the id " + std::to_string(e->playerLevel) +
                                            " (the enemy's playerLevel); an enemy takes the entry of exactly its "
                                            "level, so it shows no form and no badge"));
            CheckForms(e->levelUpCharater, file, path, field, seen, problems);
        } else if (auto* gm = dynamic_cast<Gamemanager*>(c.get())) {
            NeedOnRoot<Image>(gm->flyingImage, "Image", file, path, "Gamemanager.flyingImage", problems);
            NeedOnRoot<RectTransform>(gm->flyingImage, "RectTransform", file, path, "Gamemanager.flyingImage",
                                      problems);
        } else if (auto* runner = dynamic_cast<CharaterUpgradeSystem*>(c.get())) {
            NeedOnRoot<FlyingText>(runner->levelUpObject, "FlyingText", file, path,
                                   "CharaterUpgradeSystem.levelUpObject", problems);
        } else if (auto* hud = dynamic_cast<UImanager*>(c.get())) {
            NeedOnRoot<LevelIcon>(hud->levelObject, "LevelIcon", file, path, "UImanager.levelObject", problems);
        } else if (auto* row = dynamic_cast<FinalWall*>(c.get())) {
            if (row->walls.empty())
                problems.push_back(Line(file, path, "FinalWall.walls",
                                        "the wall row is empty; the boss would have no wall to fly to"));
        } else if (auto* unlock = dynamic_cast<CharacterUnlockSystem*>(c.get())) {
            CheckUnlockOrder(*unlock, file, path, problems);
        } else if (auto* claim = dynamic_cast<CharacterFreeUnlockSystem*>(c.get())) {
            for (size_t i = 0; i < claim->claimDatas.size(); ++i) {
                const ClaimData& pair = claim->claimDatas[i];
                if (!pair.leftCharacter || !pair.rightCharacter)
                    problems.push_back(Line(file, path, "CharacterFreeUnlockSystem.claimDatas",
                                            "pair " + std::to_string(i) + " (level " + std::to_string(pair.level) +
                                                ") lacks its " + (pair.leftCharacter ? "right" : "left") +
                                                " character"));
            }
        } else if (auto* pick = dynamic_cast<ChangeCharacter*>(c.get())) {
            if (!pick->initialCharacter)
                problems.push_back(Line(file, path, "ChangeCharacter.initialCharacter",
                                        "no initial character; the selection's roster starts with the character "
                                        "every player owns"));
            else if (Gamemanager* gm = pick->gamemanager.get();
                     gm && std::find(gm->listOfCharacters.begin(), gm->listOfCharacters.end(),
                                     pick->initialCharacter) == gm->listOfCharacters.end())
                problems.push_back(Line(file, path, "ChangeCharacter.initialCharacter",
                                        Quoted(pick->initialCharacter->characterID) +
                                            " is not in the game controller's listOfCharacters; selecting it "
                                            "would not make it the current character"));
        } else if (auto* gate = dynamic_cast<MultiplayerGate*>(c.get())) {
            const std::string want = MultiplayerGate::LabelText(gate->gateType, gate->LEVEL_CHANGE);
            if (!gate->label)
                problems.push_back(Line(file, path, "MultiplayerGate.label", "no label; the gate would show " +
                                                                               Quoted(want)));
            else if (gate->label->text != want)
                problems.push_back(Line(file, path, "MultiplayerGate.label",
                                        "the label reads " + Quoted(gate->label->text) + ", the gate's look is " +
                                            Quoted(want)));
            const std::shared_ptr<Material>& mat = gate->MaterialFor(gate->gateType);
            if (gate->ren && mat && gate->ren->material != mat)
                problems.push_back(Line(file, path, "MultiplayerGate.ren",
                                        "the renderer does not show the material of its type (" +
                                            (mat->assetPath().empty() ? mat->name : mat->assetPath()) + ")"));
        }
    }
    for (Transform* child : o.transform().children()) CheckSceneObject(child->object(), file, seen, problems);
}

// Every .json file below the content folder, as content paths, sorted.
std::vector<std::string> ContentFiles(const std::string& contentDir) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(contentDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(fs::relative(it->path(), contentDir, ec).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// Whether a file outside scenes/ holds a JSON object with this key (a data asset: "type",
// a template: "template").
bool FileHolds(const std::string& contentDir, const std::string& file, const char* key) {
    if (file.rfind("scenes/", 0) == 0 || file.rfind("sprites/", 0) == 0 || file == "game.json") return false;
    std::ifstream in(fs::path(contentDir) / file, std::ios::binary);
    const json j = json::parse(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), nullptr, false);
    return j.is_object() && j.contains(key);
}

// The checks of the game's data on everything that loads.
void CheckGameData(Engine& engine, ContentLoader& loader, const std::string& contentDir,
                   std::vector<std::string>& problems) {
    std::vector<std::pair<std::string, const CharacterLevelUpData*>> characters;
    std::set<const Template*> seen;
    const DrawableCheck drawn(contentDir);
    drawn.Layout(problems);
    for (const std::string& file : ContentFiles(contentDir)) {
        std::string error;
        if (FileHolds(contentDir, file, "template")) {
            // What templates draw (they load again from the cache; their faults are told by ValidateAll).
            if (TemplateRef t = loader.LoadTemplate(file, error)) drawn.Tree(t->root(), file, problems);
            continue;
        }
        if (!FileHolds(contentDir, file, "type")) continue;
        std::shared_ptr<Asset> a = loader.LoadAnyAsset(file, error);
        if (auto* c = dynamic_cast<const CharacterLevelUpData*>(a.get())) {
            CheckCharacter(*c, file, seen, problems);
            drawn.Picture(c->icon, file, "", "CharacterLevelUpData.icon", problems);
            characters.emplace_back(file, c);  // the loader's cache keeps the asset
        }
    }
    CheckCharacterIds(characters, problems);
    for (const std::string& name : loader.SceneNames()) {
        Scene scene(engine, name);
        if (!loader.BuildScene(name, scene).empty()) continue;  // told by ValidateAll
        std::vector<Component*> unlock, claim;
        for (SceneObject* root : scene.roots()) {
            CheckSceneObject(*root, "scenes/" + name + ".json", seen, problems);
            drawn.Tree(*root, "scenes/" + name + ".json", problems);
            Collect(*root, "CharacterUnlockSystem", unlock);
            Collect(*root, "CharacterFreeUnlockSystem", claim);
        }
        // After a win the game hands over to the unlock bar when the scene has one, else to the
        // free claim: a scene with both would never show the claim.
        if (unlock.size() + claim.size() > 1)
            problems.push_back("scenes/" + name + ".json: the scene holds " + std::to_string(unlock.size()) +
                               " CharacterUnlockSystem and " + std::to_string(claim.size()) +
                               " CharacterFreeUnlockSystem; a gameplay scene holds at most one of them");
    }
}

}  // namespace

std::vector<std::string> ValidateCommand::Problems(const std::string& contentDir) {
    Engine engine;
    engine.store().OpenInMemory();
    Registry registry;
    RegisterGameClasses(registry);
    ContentLoader loader(engine, registry, contentDir);

    std::vector<std::string> problems;
    for (std::string& line : loader.ValidateAll())
        if (line != kGameFileLine) problems.push_back(std::move(line));
    std::error_code ec;
    if (!fs::is_directory(contentDir, ec)) return problems;
    CheckGameData(engine, loader, contentDir, problems);

    std::string first, error;
    if (!HeadlessRunner::FirstScene(contentDir, first, error)) {
        problems.push_back(error);
        return problems;
    }
    const std::vector<std::string> scenes = loader.SceneNames();
    const std::string file = "scenes/" + first + ".json";
    if (std::find(scenes.begin(), scenes.end(), first) == scenes.end()) {
        problems.push_back(file + ": the first scene \"" + first + "\" does not exist" +
                           (fs::exists(fs::path(contentDir) / "game.json", ec)
                                ? " (named by game.json)"
                                : " (without game.json the first scene is \"Loading\"; "
                                  "game.json's firstScene names another)"));
        return problems;
    }
    // A first scene that does not load is already told by ValidateAll.
    Scene scene(engine, first);
    if (!loader.BuildScene(first, scene).empty()) return problems;
    std::vector<Component*> loaders;
    for (SceneObject* root : scene.roots()) Collect(*root, "SceneLoader", loaders);
    if (loaders.empty()) {
        problems.push_back(file + ": the loading scene has no SceneLoader (the scene chooser)");
        return problems;
    }
    for (Component* c : loaders) CheckSceneTable(*c, registry, scene, loader, file, problems);
    // The loading screen starts the load of the first gameplay scene; without one the game stays here.
    std::vector<Component*> screens;
    for (SceneObject* root : scene.roots()) Collect(*root, "LoadingScene", screens);
    if (std::none_of(screens.begin(), screens.end(),
                     [](const Component* c) { return c->enabled() && c->object().activeInHierarchy(); }))
        problems.push_back(file + ": the loading scene has no active LoadingScene (the loading screen); nothing "
                                  "would load the gameplay scene");
    return problems;
}

int ValidateCommand::Run(const std::string& contentDir, std::ostream& out) {
    const std::vector<std::string> problems = Problems(contentDir);
    // One line per problem, whatever the names in it hold.
    for (const std::string& line : problems) out << ContentError::EscapeControls(line) << '\n';
    if (!problems.empty()) return 1;
    out << "content ok\n";
    return 0;
}

}  // namespace gr
