/*
 * Builds a small game in code: two characters, a HUD, a controller, a row of levels and, if asked
 * for, a screen that hands the character over. The constructor prepares the engine, registry and
 * shared assets; a test may then adjust the setup, which is read when the game scene is built, and
 * start either that scene or a loading scene that leads to it. After that it advances frames and
 * looks at the result through the helpers at the end.
 */
#include "support/SpineFixture.h"

#include "collection/CharacterFreeUnlockSystem.h"
#include "collection/CharacterUnlockSystem.h"
#include "flow/GameClasses.h"
#include "hud/LevelIcon.h"
#include "hud/UpgradeButton.h"
#include "opponents/Enemy.h"
#include "opponents/FinalWall.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "runner/SubCharater.h"

namespace gr::test {

SpineFixture::SpineFixture() {
    engine.store().OpenInMemory();
    RegisterGameClasses(registry);
    engine.SetRegistry(&registry);
    runStart->OnAssetEnable();
    gameWin->OnAssetEnable();
    // Three forms, with ids 1, 10 and 25 at scales 1, 1.5 and 2. The second character has two
    // forms and gives no scales, so both take 1. Building the game scene uses the first two roster
    // entries by index, so both must be there.
    roster.push_back(MakeCharacter("bruiser", {1, 10, 25}, {1, 1.5f, 2}));
    roster.push_back(MakeCharacter("ninja", {1, 5}));
    roster[0]->icon = Sprite{"icons/bruiser"};
    roster[1]->icon = Sprite{"icons/ninja"};

    confetti = std::make_shared<Template>("Confetti");

    dot = std::make_shared<Template>("Dot");
    auto* dotRect = dot->root().AddComponent<RectTransform>();
    dotRect->sizeDelta = vec2(40, 40);
    auto* dotImage = dot->root().AddComponent<Image>();
    dot->root().AddComponent<LevelIcon>()->image = dotImage;
}

// Makes a new template on each call, so no two forms share objects. The references set on the
// component point at objects inside that same template, with the label placed under the canvas.
TemplateRef SpineFixture::MakeForm(const std::string& name) {
    auto t = std::make_shared<Template>(name);
    auto* s = t->root().AddComponent<SubCharater>();
    SceneObject* effect = t->CreateObject("Effect");
    effect->AddComponent<EnableCounter>();
    SceneObject* canvas = t->CreateObject("Canvas");
    SceneObject* label = t->CreateObject("Label", &canvas->transform());
    SceneObject* head = t->CreateObject("Head");
    head->transform().SetLocalPosition(vec3(0, 2, 0));
    s->levelUpEffectObject = effect;
    s->levelTextLabel = label->AddComponent<Label>();
    s->canvas = canvas;
    s->headBone = &head->transform();
    s->numberOfDance = 3;
    s->movementSpeed = 5;
    s->punchTimeMovementSpeed = 2;
    return t;
}

// The ids decide how many forms there are, and each form's template is named after the character
// and the id, as in "bruiser-10". Scales are matched by position: missing ones count as 1 and
// surplus ones are ignored.
std::shared_ptr<CharacterLevelUpData> SpineFixture::MakeCharacter(const std::string& id, const std::vector<int>& ids,
                                                                  const std::vector<float>& scales, float factor) {
    auto c = std::make_shared<CharacterLevelUpData>();
    c->characterID = id;
    c->AdjustScaleFactor = factor;
    for (size_t i = 0; i < ids.size(); ++i) {
        LevelUpData e;
        e.id = ids[i];
        e.objectToSpawn = MakeForm(id + "-" + std::to_string(ids[i]));
        e.scale = i < scales.size() ? scales[i] : 1.0f;
        c->levelUpCharater.push_back(e);
    }
    return c;
}

// The order matters: the HUD comes first because the controller is given it, the controller next
// because each level is added to its list, and the hand-over screen last because it refers to the
// controller. The setup is read along the way, so a change made after the scene is built has no
// effect on it.
void SpineFixture::BuildGame(Scene& s) {
    // The HUD.
    SceneObject* hudRoot = s.CreateObject("HUD");
    hudRoot->AddComponent<Canvas>();
    auto* ui = hudRoot->AddComponent<UImanager>();
    auto child = [&](const char* name, SceneObject* parent) { return s.CreateObject(name, &parent->transform()); };
    ui->gameWinPanel = child("WinPanel", hudRoot);
    ui->gameLosePanel = child("LosePanel", hudRoot);
    ui->levelBar = child("LevelBar", hudRoot)->AddComponent<RectTransform>();
    ui->levelBar->pivot = vec2(0.5f, 0);
    ui->gemCount = child("GemCount", hudRoot)->AddComponent<Label>();
    SceneObject* dots = child("Dots", hudRoot);
    dots->AddComponent<RectTransform>();
    dots->AddComponent<HorizontalLayout>()->spacing = 10;
    ui->levelIndicatorHolder = dots;
    ui->levelObject = dot;
    ui->currentLevel = child("CurrentIcon", hudRoot)->AddComponent<Image>();
    ui->nextLevel = child("NextIcon", hudRoot)->AddComponent<Image>();
    ui->levelIconHolder = child("IconFrame", hudRoot)->AddComponent<RectTransform>();
    ui->levelIconHolder->sizeDelta = vec2(50, 60);
    // Six icons, "icons/m0" to "icons/m5", whatever the number of levels in the setup.
    for (int i = 0; i < 6; ++i) ui->levelIcons.push_back(Sprite{"icons/m" + std::to_string(i)});
    ui->numberOfLevelsPerMonster = setup.levelsPerMonster;
    ui->currentLevelColor = Color{0, 1, 0, 1};
    ui->nextLevelColor = Color{0.5f, 0.5f, 0.5f, 1};
    ui->previousLevelColor = Color{1, 1, 0, 1};
    SceneObject* upgrade = child("Upgrade", hudRoot);
    auto* button = upgrade->AddComponent<UpgradeButton>();
    button->gemNeeded = child("Price", upgrade)->AddComponent<Label>();
    button->nxtLevel = child("Next", upgrade)->AddComponent<Label>();
    button->playerIcon = child("Icon", upgrade)->AddComponent<Image>();
    ui->levelUpgradeButton = button;
    SceneObject* vs = child("VsPanel", hudRoot);
    ui->finalVsPanel = vs;
    // Makes an inactive badge under the versus panel. The image sits on a child named "Tint",
    // while the returned rectangle belongs to the badge itself.
    auto badge = [&](const char* name) {
        SceneObject* b = child(name, vs);
        b->SetActive(false);
        child("Tint", b)->AddComponent<Image>();
        return b->AddComponent<RectTransform>();
    };
    ui->playerLevelDisplay = badge("PlayerBadge");
    ui->enemyLevelDisplay = badge("EnemyBadge");
    SceneObject* mark = child("Vs", vs);
    mark->SetActive(false);
    ui->vsDisplay = mark->AddComponent<RectTransform>();
    ui->playerLevelLabel = child("PlayerLabel", vs)->AddComponent<Label>();
    ui->enemyLevelLabel = child("EnemyLabel", vs)->AddComponent<Label>();

    // The game controller.
    SceneObject* game = s.CreateObject("Game");
    auto* g = game->AddComponent<Gamemanager>();
    // The controller starts with the first character of the roster; a hand-over screen, if there
    // is one, gets the same character as its default.
    g->listOfCharacters = roster;
    g->currentCharacter = roster[0];
    g->confettiEffect = confetti;
    g->GameWinEvent = gameWin;
    g->uiManager = ui;
    g->baseLevelNumber = setup.baseLevelNumber;
    g->islevelBasedCharacter = setup.levelBasedCharacter;

    // The levels, inactive as authored.
    SceneObject* levels = s.CreateObject("Levels");
    for (int i = 0; i < setup.levelCount; ++i) {
        SceneObject* lo = child(("Level" + std::to_string(i)).c_str(), levels);
        // Switched off before the level's own component goes on, so that component is added to an
        // inactive object.
        lo->SetActive(false);
        auto* lvl = lo->AddComponent<Level>();
        SceneObject* runnerObject = child("Runner", lo);
        // Runners stand 10 apart along z, level 0 at 0 and level 2 at 20, so their positions tell
        // the levels apart.
        runnerObject->transform().SetLocalPosition(vec3(0, 0, 10.0f * static_cast<float>(i)));
        auto* r = runnerObject->AddComponent<CharaterUpgradeSystem>();
        r->runStart = runStart;
        // With characters tied to levels, each runner holds the second roster entry while the
        // controller holds the first, so it shows which of the two was used.
        if (setup.levelBasedCharacter) r->characterData = roster[1];
        lvl->mainPlayer = runnerObject;
        lvl->mainCharater = r;
        SceneObject* boss = child("Boss", lo);
        boss->AddComponent<Enemy>()->playerLevel = 5;
        lvl->mainEnemy = boss;
        // Makes a camera object under the level with the given active state. The names repeat from
        // level to level, so a search has to begin at the right level.
        auto view = [&](const char* name, bool on) {
            SceneObject* v = child(name, lo);
            v->SetActive(on);
            return Ref<SceneObject>(v);
        };
        // Authored the other way round from what the flow sets, so each switch shows.
        lvl->mainPlayerCamera = view("MainCam", true);
        lvl->startCamera = view("StartCam", false);
        lvl->menuCamera = view("MenuCam", true);
        lvl->failCamera = view("FailCam", false);
        lvl->enemyCamera = view("EnemyCam", false);
        lvl->finalWinCamera = view("WinCam", false);
        lvl->finalWallCamera = view("WallCam", false);
        SceneObject* wall = child("FinalWall", lo);
        wall->SetActive(false);
        wall->AddComponent<FinalWall>();
        lvl->finalWallObject = wall;
        g->levels.push_back(lvl);
    }

    // The screen that hands the saved character over.
    if (setup.handOver == SceneSetup::HandOver::Unlock) {
        auto* u = s.CreateObject("Unlock")->AddComponent<CharacterUnlockSystem>();
        u->gamemanager = g;
        u->defaultPlayer = roster[0];
    } else if (setup.handOver == SceneSetup::HandOver::FreeUnlock) {
        auto* u = s.CreateObject("FreeUnlock")->AddComponent<CharacterFreeUnlockSystem>();
        u->gamemanager = g;
        u->defaultPlayer = roster[0];
    }
}

// The scene is filled completely before it is started, then the controller is returned for the
// test to work with.
Gamemanager& SpineFixture::StartGameScene() {
    Scene& s = engine.NewScene("Game", false);
    BuildGame(s);
    engine.StartScene(s);
    return gm();
}

SceneLoader& SpineFixture::StartLoader(std::vector<LoadingSceneData> rows) {
    Scene& s = engine.NewScene("Loading", false);
    auto* loader = s.CreateObject("Loader")->AddComponent<SceneLoader>();
    loader->loadingData = std::move(rows);
    // The game scene is built when the engine asks for it, not here, so setup changes made before
    // then still count. A scene of another name is left as it came. The builder holds a pointer to
    // this fixture, which must be alive whenever the engine calls it.
    engine.SetSceneBuilder([this](const std::string& name, Scene& into) {
        if (name == "Game") BuildGame(into);
        return std::string();
    });
    engine.StartScene(s);
    // Read from the static instance after the start, so the loader has to have registered itself
    // by then.
    return *SceneLoader::instance;
}

// Advances the engine n times by dt each: 10 frames of 0.5 add up to 5. Zero or a negative count
// does nothing.
void SpineFixture::Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
}

// Gives an index only when exactly one level is switched on, judged by the level's own flag and
// not its parents'. With levels 0 and 2 on, the second find returns -1, the same answer as for
// none. Empty entries in the list are passed over.
int SpineFixture::ActiveLevelIndex() {
    int found = -1;
    auto& levels = gm().levels;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i] && levels[i]->object().activeSelf()) {
            if (found >= 0) return -1;
            found = static_cast<int>(i);
        }
    return found;
}

// Searches under the controller's current level, so "MainCam" means that level's camera and not
// the one of the same name in another level.
SceneObject& SpineFixture::View(const std::string& name) {
    Transform* t = gm().level->transform().Find(name);
    EXPECT_NE(t, nullptr) << name;
    return t->object();
}

// This and the three text readers go through the HUD on each call, so they show its state at that
// moment, not a saved copy.
SceneObject& SpineFixture::UpgradeButtonObject() { return hud().levelUpgradeButton->object(); }
std::string SpineFixture::UpgradeLevelText() { return hud().levelUpgradeButton->nxtLevel->text; }
std::string SpineFixture::UpgradePriceText() { return hud().levelUpgradeButton->gemNeeded->text; }
std::string SpineFixture::GemLabel() { return hud().gemCount->text; }

}  // namespace gr::test
