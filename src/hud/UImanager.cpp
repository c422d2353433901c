#include "hud/UImanager.h"

#include <cmath>
#include <string>

#include "flow/Gamemanager.h"
#include "flow/Level.h"
#include "flow/SavedProgress.h"
#include "hud/LevelIcon.h"
#include "hud/UpgradeButton.h"
#include "opponents/Enemy.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "runner/CharaterUpgradeSystem.h"

namespace gr {

namespace {
void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
void ShowRect(const Ref<RectTransform>& r) {
    if (r) r->object().SetActive(true);
}
// The image on the first child of a badge.
Image* BadgeImage(const Ref<RectTransform>& badge) {
    if (!badge || badge->transform().childCount() == 0) return nullptr;
    return badge->transform().GetChild(0)->object().GetComponent<Image>();
}
}  // namespace

void UImanager::Describe(TypeBuilder<UImanager>& t) {
    t.Check(&UImanager::CheckContent);
    t.Field("gameWinPanel", &UImanager::gameWinPanel)
        .Field("gameLosePanel", &UImanager::gameLosePanel)
        .Field("levelBar", &UImanager::levelBar)
        .Field("gemCount", &UImanager::gemCount)
        .Field("levelIndicatorHolder", &UImanager::levelIndicatorHolder)
        .Field("levelObject", &UImanager::levelObject)
        .Field("currentLevel", &UImanager::currentLevel)
        .Field("nextLevel", &UImanager::nextLevel)
        .Field("levelIconHolder", &UImanager::levelIconHolder)
        .Field("levelIcons", &UImanager::levelIcons)
        .Field("numberOfLevelsPerMonster", &UImanager::numberOfLevelsPerMonster)
        .Field("currentLevelColor", &UImanager::currentLevelColor)
        .Field("nextLevelColor", &UImanager::nextLevelColor)
        .Field("previousLevelColor", &UImanager::previousLevelColor)
        .Field("barMovementDuartion", &UImanager::barMovementDuartion)
        .Field("barMovementEase", &UImanager::barMovementEase)
        .Field("levelUpgradeButton", &UImanager::levelUpgradeButton)
        .Field("finalVsPanel", &UImanager::finalVsPanel)
        .Field("playerLevelDisplay", &UImanager::playerLevelDisplay)
        .Field("enemyLevelDisplay", &UImanager::enemyLevelDisplay)
        .Field("vsDisplay", &UImanager::vsDisplay)
        .Field("playerLevelLabel", &UImanager::playerLevelLabel)
        .Field("enemyLevelLabel", &UImanager::enemyLevelLabel)
        .Op("GameStart", &UImanager::GameStart)
        .Op("GameWin", &UImanager::GameWin)
        .Op("GameLose", &UImanager::GameLose)
        .Op("IncresegemCount", &UImanager::IncresegemCount)
        .Op("UpdateGemCount", &UImanager::UpdateGemCount)
        .Op("HideLevelUpgradeButton", &UImanager::HideLevelUpgradeButton)
        .Op("HideVsPanel", &UImanager::HideVsPanel);
}

void UImanager::OnCreate() { instance = this; }

void UImanager::OnStart() {
    // 1. The win and lose panels start hidden.
    Show(gameLosePanel, false);
    Show(gameWinPanel, false);
    // 2. The saved balance.
    ShowGems(SavedProgress(engine()).Gems());
    // 3. The level bar's dots and icons.
    StartSequence(SpawnLevelDeatails());
    // 4. The bar slides in.
    SlideBar(1);
}

Sequence UImanager::SpawnLevelDeatails() {
    // 1. The level about to be played and the group size now.
    const int L = SavedProgress(engine()).Level();
    int N = numberOfLevelsPerMonster;
    if (N < 1) {
        log().Warning("UImanager: numberOfLevelsPerMonster is " + std::to_string(N) + "; one level per group is used");
        N = 1;
    }
    // 2. The one-based group of the level, in 64 bits and double precision so that no saved
    // level, the largest int included, wraps or rounds into the wrong group.
    const long long g = static_cast<long long>(std::ceil((static_cast<double>(L) + 1) / N));
    // 3. This group's icon and the next one's (the last icon once the list runs out).
    auto iconAt = [this](long long k) {
        const long long last = static_cast<long long>(levelIcons.size()) - 1;
        return levelIcons[static_cast<size_t>(k < 0 ? 0 : (k < last ? k : last))];
    };
    if (!levelIcons.empty()) {
        if (currentLevel) currentLevel->SetSprite(iconAt(g - 1));
        if (nextLevel) nextLevel->SetSprite(iconAt(g));
    }
    // 4. Levels before the group and the level's place in it (0 to N - 1).
    const long long b = (g - 1) * N;
    const long long p = L - b;
    // 5. One dot per level of the group (the field is read again before each pass).
    if (levelObject && levelIndicatorHolder) {
        for (int i = 0; i < numberOfLevelsPerMonster; ++i) {
            SceneObject* dot = engine().Instantiate(*levelObject, &levelIndicatorHolder->transform());
            LevelIcon* icon = dot->GetComponent<LevelIcon>();
            if (!icon || !icon->image) continue;
            icon->image->SetColor(i == p ? currentLevelColor : (i < p ? previousLevelColor : nextLevelColor));
        }
    }
    // 6. The holder's layout places the dots.
    co_await EndOfFrame();
    // 7. The frame takes the dots' width.
    if (levelIconHolder && levelIndicatorHolder)
        if (auto* holderRect = levelIndicatorHolder->GetComponent<RectTransform>())
            levelIconHolder->SetSize(vec2(holderRect->size().x, levelIconHolder->size().y));
}

void UImanager::SlideBar(float pivotY) {
    if (!levelBar) return;
    RectTransform* bar = levelBar.get();
    barTween_ = tweens()
                    .Value([bar] { return bar->pivot.y; }, pivotY, barMovementDuartion,
                           [bar](float y) { bar->SetPivot(vec2(bar->pivot.x, y)); })
                    .SetEase(barMovementEase)
                    .BindTo(bar->life())
                    .id();
}

void UImanager::GameStart() { SlideBar(-2); }

void UImanager::GameWin() {
    Show(gameWinPanel, true);
    Show(finalVsPanel, false);
}

void UImanager::GameLose() {
    Show(gameLosePanel, true);
    Show(finalVsPanel, false);
}

void UImanager::IncresegemCount() {
    ShowGems(SavedProgress(engine()).CreditGems(1));
    if (Gamemanager* gm = Gamemanager::instance.get()) gm->CheckForLevelUpgrade();
}

void UImanager::UpdateGemCount(int c) {
    // Only the counter's own run-down and the bar's slide stop; gems in flight keep flying.
    tweens().Cancel(counterTween_);
    tweens().Cancel(barTween_);
    const int balance = SavedProgress(engine()).Gems();
    const float from = static_cast<float>(balance + c);
    auto show = [this](float v) { ShowGems(static_cast<int>(v)); };
    counterTween_ = tweens()
                        .Value([from] { return from; }, static_cast<float>(balance), 0.5f, show)
                        .OnComplete([this, balance] { ShowGems(balance); })
                        .BindTo(life())
                        .id();
}

void UImanager::ShowLevelUpgradeButton(const Sprite& icon, int gemNeeded, int nxtLevel) {
    if (!levelUpgradeButton) return;
    UpgradeButton& button = *levelUpgradeButton;
    button.object().SetActive(true);
    if (button.playerIcon) button.playerIcon->SetSprite(icon);
    if (button.nxtLevel) button.nxtLevel->SetText("LVL." + std::to_string(nxtLevel));  // contract text
    if (button.gemNeeded) button.gemNeeded->SetText("<sprite=0> " + std::to_string(gemNeeded));  // contract text
}

void UImanager::HideLevelUpgradeButton() {
    if (levelUpgradeButton) levelUpgradeButton->object().SetActive(false);
}

void UImanager::ShowVsUI(vec3, vec3, Color playerColor, Color enemyColor) {
    // 1. The badges and the mark stay where they were authored.
    ShowRect(playerLevelDisplay);
    ShowRect(enemyLevelDisplay);
    ShowRect(vsDisplay);
    // 2. The levels of the level being played.
    Gamemanager* gm = Gamemanager::instance.get();
    Level* lvl = gm ? gm->level.get() : nullptr;
    if (lvl && lvl->mainCharater && playerLevelLabel)
        playerLevelLabel->SetText("LVL." + std::to_string(lvl->mainCharater->playerLevel));  // contract text
    if (lvl && lvl->mainBoss && enemyLevelLabel)
        enemyLevelLabel->SetText("LVL." + std::to_string(lvl->mainBoss->playerLevel));  // contract text
    // 3. The badges take the characters' own badge colours.
    if (Image* img = BadgeImage(playerLevelDisplay)) img->SetColor(playerColor);
    if (Image* img = BadgeImage(enemyLevelDisplay)) img->SetColor(enemyColor);
}

void UImanager::HideVsPanel() { Show(finalVsPanel, false); }

void UImanager::ShowGems(int gems) {
    if (gemCount) gemCount->SetText(std::to_string(gems));
}

void UImanager::CheckContent(ContentCheck& check) const {
    check.NeedOnRoot<LevelIcon>(levelObject, "LevelIcon", "UImanager.levelObject");
    if (numberOfLevelsPerMonster < 1)
        check.Problem("UImanager.numberOfLevelsPerMonster",
                      std::to_string(numberOfLevelsPerMonster) +
                          " levels in a group of the level bar; a group holds at least 1 (the bar divides by it)");
}

}  // namespace gr
