#include "flow/Gamemanager.h"

#include <climits>

// The attempt: the level choice at scene start, the start tap, a loss and a
// win, leaving for the next attempt, the roster and the upgrades. The gem
// flights and the reward burst are in GamemanagerGems.cpp, the showdown at the
// end of the track in GamemanagerShowdown.cpp.
#include <optional>

#include "events/GameEvent.h"
#include "flow/Level.h"
#include "flow/SavedProgress.h"
#include "hud/UImanager.h"
#include "platform/camera/CameraBrain.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/services/PublisherServices.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "runner/CharaterUpgradeSystem.h"

namespace gr {

void Gamemanager::SetViewActive(const Ref<SceneObject>& view, bool on) {
    if (view) view->SetActive(on);
}

void Gamemanager::Describe(TypeBuilder<Gamemanager>& t) {
    t.Check(&Gamemanager::CheckContent);
    t.Field("currentCharacter", &Gamemanager::currentCharacter)
        .Field("listOfCharacters", &Gamemanager::listOfCharacters)
        .Field("confettiEffect", &Gamemanager::confettiEffect)
        .Field("charater", &Gamemanager::charater)
        .Field("levels", &Gamemanager::levels)
        .Field("baseLevelNumber", &Gamemanager::baseLevelNumber)
        .Field("level", &Gamemanager::level)
        .Field("mainCamera", &Gamemanager::mainCamera)
        .Field("finalPunchSlowMotion", &Gamemanager::finalPunchSlowMotion)
        .Field("slowmotionTime", &Gamemanager::slowmotionTime)
        .Field("flyingImage", &Gamemanager::flyingImage)
        .Field("gemPanel", &Gamemanager::gemPanel)
        .Field("gemReferencePosition", &Gamemanager::gemReferencePosition)
        .Field("movementTime", &Gamemanager::movementTime)
        .Field("ease", &Gamemanager::ease)
        .Field("finalGemUISpawnDealy", &Gamemanager::finalGemUISpawnDealy)
        .Field("delayBetweenSpawn", &Gamemanager::delayBetweenSpawn)
        .Field("spawnRange", &Gamemanager::spawnRange)
        .Field("delayMin", &Gamemanager::delayMin)
        .Field("delayMax", &Gamemanager::delayMax)
        .Field("slowMotionTime", &Gamemanager::slowMotionTime)
        .Field("timedScale", &Gamemanager::timedScale)
        .Field("timeDelayInShowingFinalWinCamera", &Gamemanager::timeDelayInShowingFinalWinCamera)
        .Field("useTapToChargeSlider", &Gamemanager::useTapToChargeSlider)
        .Field("slider", &Gamemanager::slider)
        .Field("sliderSpawnPosition", &Gamemanager::sliderSpawnPosition)
        .Field("tapToCharageSliderBG", &Gamemanager::tapToCharageSliderBG)
        .Field("tapToCharageSliderPanel", &Gamemanager::tapToCharageSliderPanel)
        .Field("tapChargeTime", &Gamemanager::tapChargeTime)
        .Field("tapDelataVal", &Gamemanager::tapDelataVal)
        .Field("reductionRateMul", &Gamemanager::reductionRateMul)
        .Field("tapTimeDelay", &Gamemanager::tapTimeDelay)
        .Field("currentslider", &Gamemanager::currentslider)
        .Field("finalPunchPower", &Gamemanager::finalPunchPower)
        .Field("finalPunchDelay", &Gamemanager::finalPunchDelay)
        .Field("GameWinEvent", &Gamemanager::GameWinEvent)
        .Field("updateCharacter", &Gamemanager::updateCharacter)
        .Field("uiManager", &Gamemanager::uiManager)
        .Field("currentFinalRatio", &Gamemanager::currentFinalRatio)
        .Field("gemCollected", &Gamemanager::gemCollected)
        .Field("isPlayerREachedEnd", &Gamemanager::isPlayerREachedEnd)
        .Field("islevelBasedCharacter", &Gamemanager::islevelBasedCharacter)
        .Op("GameStart", &Gamemanager::GameStart)
        .Op("UpdateCharacter", &Gamemanager::UpdateCharacter)
        .Op("SetCharacter", &Gamemanager::SetCharacter)
        .Op("LevelUpCharacter", &Gamemanager::LevelUpCharacter)
        .Op("GameFail", &Gamemanager::GameFail)
        .Op("GameWin", &Gamemanager::GameWin)
        .Op("ReloadScene", &Gamemanager::ReloadScene)
        .Op("RetryLevel", &Gamemanager::RetryLevel)
        .Op("ShowGDPR", &Gamemanager::ShowGDPR)
        .Op("ShowSlowMotion", &Gamemanager::ShowSlowMotion)
        .Op("PlayerReachedEnd", &Gamemanager::PlayerReachedEnd)
        .Op("HideLevelCanvas", &Gamemanager::HideLevelCanvas)
        .Op("ShowSlider", &Gamemanager::ShowSlider)
        .Op("SliderStopped", &Gamemanager::SliderStopped)
        .Op("FinalPunch", &Gamemanager::FinalPunch)
        .Op("AttackEnemy", &Gamemanager::AttackEnemy)
        .Op("EnemyReachedEnd", &Gamemanager::EnemyReachedEnd);
}

void Gamemanager::OnCreate() {
    instance = this;
    isPlayerREachedEnd = false;
    if (GameWinEvent) GameWinEvent->UseClock(clock());
}

// ---------------------------------------------------------------- level choice

void Gamemanager::OnStart() {
    // 1. The relative level number.
    SavedProgress progress(engine());
    const int saved = progress.Level();
    // Counted in 64 bits: a number beyond the int range is below or past every list alike.
    const long long relative = static_cast<long long>(saved) - baseLevelNumber;
    const int r = relative < INT_MIN ? INT_MIN : (relative > INT_MAX ? INT_MAX : static_cast<int>(relative));
    if (levels.empty()) {
        log().Warning("Gamemanager \"" + object().path() + "\" has no levels to play");
        gemCollected = 0;
        return;
    }

    // 2-3. The entry to play.
    const int i = ChooseLevelIndex(r, saved);
    level = levels[static_cast<size_t>(i)];

    // 4. Remember what this start prepared.
    const bool inList = r >= 0 && r < static_cast<int>(levels.size());
    progress.RememberLevelChoice(r, inList ? std::nullopt : std::optional<int>(i));

    if (!level) {
        log().Warning("Gamemanager \"" + object().path() + "\": entry " + std::to_string(i) +
                      " of levels is not set");
        gemCollected = 0;
        return;
    }

    // 5. The level's runner.
    charater = level->mainCharater;

    // 6. Only the chosen level comes alive; the others stay as authored.
    level->object().SetActive(true);

    // 7. The start view.
    SetViewActive(level->mainPlayerCamera, false);
    SetViewActive(level->startCamera, true);

    // 8. A new run collects from zero.
    gemCollected = 0;

    // The upgrade button shows once the runner has its character (it starts after this).
    upgradeCheckPending_ = true;
}

int Gamemanager::ChooseLevelIndex(int r, int saved) {
    const int count = static_cast<int>(levels.size());
    if (r >= 0 && r < count) return r;
    if (r < 0)
        log().Warning("Saved level " + std::to_string(saved) + " is below this scene's first level " +
                      std::to_string(baseLevelNumber) + ": playing one of its levels at random");
    // Past the list: a replay of the same number replays the same entry, a new number draws again.
    const SavedProgress progress(engine());
    int i = -1;
    if (progress.PrevLevel() == r) {
        const int stored = progress.OldPlayedSubLevel();
        if (stored >= 0 && stored < count)
            i = stored;
        else
            log().Warning("Stored level entry " + std::to_string(stored) + " is outside this scene's " +
                          std::to_string(count) + " levels: drawing a new one");
    }
    if (i < 0) i = random().Range(0, count);
    return i;
}

void Gamemanager::OnUpdate() {
    if (input().GetKeyDown("S")) LevelUpCharacter();
    if (upgradeCheckPending_) {
        upgradeCheckPending_ = false;
        CheckForLevelUpgrade();
    }
}

// ---------------------------------------------------------------- the run

void Gamemanager::GameStart() {
    PublisherServices* services = engine().services();
    if (!services) {
        StartGame();
        return;
    }
    log().Info("Show Ad before game!");  // contract text
    Ref<Gamemanager> self(this);
    services->ShowInterstitial(
        [self] {
            if (self) self->StartGame();
        },
        -1, false);
}

void Gamemanager::StartGame() {
    const int saved = SavedProgress(engine()).Level();
    if (!level) {
        log().Warning("Gamemanager \"" + object().path() + "\" has no active level to start");
        return;
    }
    SetViewActive(level->mainPlayerCamera, true);
    SetViewActive(level->menuCamera, false);
    SetViewActive(level->startCamera, false);
    if (charater) {
        charater->isGameStart = true;
        if (charater->runStart) charater->runStart->InvokeEvent();
    }
    if (UImanager* hud = UImanager::instance.get()) hud->GameStart();
    if (PublisherServices* services = engine().services()) services->ReportGameStarted(SavedProgress::OneBased(saved));
    engine().journal().Record("start");
}

void Gamemanager::GameFail() {
    if (UImanager* hud = UImanager::instance.get()) hud->GameLose();
    if (level) {
        SetViewActive(level->mainPlayerCamera, false);
        SetViewActive(level->failCamera, true);
    }
    if (PublisherServices* services = engine().services()) services->ReportGameFinished(false, 0);
    engine().journal().Record("loss");
}

void Gamemanager::GameWin() {
    // The win is saved before anything else, so leaving during the reward keeps it.
    SavedProgress(engine()).RecordWin();
    if (level && level->mainPlayer)
        if (auto* runner = level->mainPlayer->GetComponent<CharaterUpgradeSystem>()) runner->GameWin();
    StartSequence(GameWinProdedure());
    if (PublisherServices* services = engine().services()) services->ReportGameFinished(true, 0);
    engine().journal().Record("win");
}

Sequence Gamemanager::GameWinProdedure() {
    co_await RealSeconds(1.5);
    if (charater && charater->currentheadBone && confettiEffect)
        engine().Instantiate(*confettiEffect, charater->currentheadBone->position(), quat(1, 0, 0, 0));
    if (GameWinEvent) GameWinEvent->InvokeEvent();
}

// ---------------------------------------------------------------- leaving

void Gamemanager::ReloadScene() {
    PublisherServices* services = engine().services();
    if (!services) {
        SavedProgress(engine()).LoadNextScene();
        return;
    }
    Ref<Gamemanager> self(this);
    services->ShowInterstitial(
        [self] {
            if (self) SavedProgress(self->engine()).LoadNextScene();
        },
        -1, false);
}

void Gamemanager::RetryLevel() { ReloadScene(); }

void Gamemanager::ShowGDPR() {
    if (PublisherServices* services = engine().services()) services->ShowSettings();
}

void Gamemanager::OnDestroy() {
    // A gem image still flying when the scene goes was earned all the same: credit each one
    // once, in one save. Landed images left the list when they were credited.
    const int unlanded = static_cast<int>(gems_.inFlight.size());
    gems_.inFlight.clear();
    if (unlanded > 0) SavedProgress(engine()).CreditGems(unlanded, "in flight at unload");
    // Only this controller slows time down; its slow motions end with its scene.
    if (clock().timeScale() != 1) clock().SetTimeScale(1);
}

// ---------------------------------------------------------------- characters

void Gamemanager::SetCharacter(const std::string& id) {
    for (auto& c : listOfCharacters)
        if (c && c->characterID == id) currentCharacter = c;
    upgradeCheckPending_ = true;
}

void Gamemanager::UpdateCharacter(int number) {
    if (number < 0 || number >= static_cast<int>(listOfCharacters.size())) {
        log().Warning("UpdateCharacter: there is no character at roster index " + std::to_string(number) +
                      " (the roster has " + std::to_string(listOfCharacters.size()) + ")");
        return;
    }
    if (!level) {
        log().Warning("UpdateCharacter: no level is active");
        return;
    }
    level->SetCharacter(listOfCharacters[static_cast<size_t>(number)]);
    upgradeCheckPending_ = true;
}

// ---------------------------------------------------------------- upgrades

void Gamemanager::LevelUpCharacter() {
    if (!currentCharacter) {
        log().Warning("LevelUpCharacter: there is no current character to upgrade");
        return;
    }
    // 1. Upgrades bought so far, the price and the balance.
    SavedProgress progress(engine());
    const std::string& id = currentCharacter->characterID;
    const int price = UpgradePrice(progress.UpgradesBought(id));
    const int balance = progress.Gems();
    // 2. Tell the price.
    log().Warning("Gem Needed" + std::to_string(price));  // contract text
    // 3. Pay and count one more upgrade. The balance never goes below zero: a purchase it does
    // not cover is refused.
    if (!progress.BuyUpgrade(id, price)) {
        log().Warning("Not enough gems for the upgrade: need " + std::to_string(price) + ", have " +
                      std::to_string(balance));
        return;
    }
    // 4. The counter runs down to the new balance.
    if (uiManager) uiManager->UpdateGemCount(price);
    // 5. The runner rebuilds at its new level and replays its effect.
    if (charater) {
        charater->UpdateCharacter();
        charater->SpawnLevelUpEffect();
    }
    CheckForLevelUpgrade();
}

void Gamemanager::CheckForLevelUpgrade() {
    if (!uiManager) return;
    const int balance = SavedProgress(engine()).Gems();
    const int p = charater ? charater->GetPlayerLevel() : -1;
    // Nothing to offer before the runner has a character.
    if (p < 1 || !currentCharacter) {
        uiManager->HideLevelUpgradeButton();
        return;
    }
    const int price = UpgradePrice(p - 1);  // p is the bought count plus 1
    if (balance < price)
        uiManager->HideLevelUpgradeButton();
    else
        uiManager->ShowLevelUpgradeButton(currentCharacter->icon, price, p + 1);
}

void Gamemanager::CheckContent(ContentCheck& check) const {
    if (levels.empty()) check.Problem("Gamemanager.levels", "the list of levels is empty; the scene has nothing to play");
    if (useTapToChargeSlider && tapDelataVal == 0)
        check.Problem("Gamemanager.tapDelataVal", "0 with the tap-to-charge phase (useTapToChargeSlider): a tap adds "
                                                  "nothing to the charge, so the punch power is always 0");
    check.NeedOnRoot<Image>(flyingImage, "Image", "Gamemanager.flyingImage");
    check.NeedOnRoot<RectTransform>(flyingImage, "RectTransform", "Gamemanager.flyingImage");
}

}  // namespace gr
