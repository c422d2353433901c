#include "flow/Gamemanager.h"

#include "events/GameEvent.h"
#include "flow/Level.h"
#include "flow/SceneLoader.h"
#include "hud/UImanager.h"
#include "platform/CameraBrain.h"
#include "platform/Engine.h"
#include "platform/FieldCodec.h"
#include "platform/Image.h"
#include "platform/PublisherServices.h"
#include "runner/CharaterUpgradeSystem.h"

namespace gr {

namespace {
void SetViewActive(const Ref<SceneObject>& view, bool on) {
    if (view) view->SetActive(on);
}
}  // namespace

void Gamemanager::Describe(TypeBuilder<Gamemanager>& t) {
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
        .Op("ShowGDPR", &Gamemanager::ShowGDPR);
}

void Gamemanager::OnCreate() {
    instance = this;
    isPlayerREachedEnd = false;
    if (GameWinEvent) GameWinEvent->UseClock(clock());
}

// ---------------------------------------------------------------- level choice

void Gamemanager::OnStart() {
    // 1. The relative level number.
    const int saved = store().GetInt("level", 0);
    const int r = saved - baseLevelNumber;
    if (levels.empty()) {
        log().Warning("Gamemanager \"" + object().path() + "\" has no levels to play");
        gemCollected = 0;
        return;
    }

    // 2-3. The entry to play.
    const int i = ChooseLevelIndex(r);
    level = levels[static_cast<size_t>(i)];

    // 4. Remember what this start prepared.
    store().SetInt("prevLevel", r);
    store().Save();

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

int Gamemanager::ChooseLevelIndex(int r) {
    const int count = static_cast<int>(levels.size());
    if (r >= 0 && r < count) return r;
    if (r < 0)
        log().Warning("Saved level " + std::to_string(r + baseLevelNumber) + " is below this scene's first level " +
                      std::to_string(baseLevelNumber) + ": playing one of its levels at random");
    // Past the list: a replay of the same number replays the same entry, a new number draws again.
    int i = -1;
    if (store().GetInt("prevLevel", 0) == r) {
        const int stored = store().GetInt("oldPlayedSubLevel", 0);
        if (stored >= 0 && stored < count)
            i = stored;
        else
            log().Warning("Stored level entry " + std::to_string(stored) + " is outside this scene's " +
                          std::to_string(count) + " levels: drawing a new one");
    }
    if (i < 0) i = random().Range(0, count);
    store().SetInt("oldPlayedSubLevel", i);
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
    log().Info("Show Ad before game!");
    Ref<Gamemanager> self(this);
    services->ShowInterstitial(
        [self] {
            if (self) self->StartGame();
        },
        -1, false);
}

void Gamemanager::StartGame() {
    const int saved = store().GetInt("level", 0);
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
    if (PublisherServices* services = engine().services()) services->ReportGameStarted(saved + 1);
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
    const int won = store().GetInt("level", 0);
    store().SetInt("level", won + 1);
    store().Save();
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
        LoadNextScene();
        return;
    }
    Ref<Gamemanager> self(this);
    services->ShowInterstitial(
        [self] {
            if (self) self->LoadNextScene();
        },
        -1, false);
}

void Gamemanager::RetryLevel() { ReloadScene(); }

void Gamemanager::LoadNextScene() {
    if (SceneLoader* loader = SceneLoader::instance.get())
        loader->LoadScene();
    else
        log().Warning("No SceneLoader is running: the next scene cannot be loaded");
}

void Gamemanager::ShowGDPR() {
    if (PublisherServices* services = engine().services()) services->ShowSettings();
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
    const std::string& id = currentCharacter->characterID;
    const int bought = store().GetInt(id, 0);
    const int price = UpgradePrice(bought);
    const int balance = store().GetInt("gem", 0);
    // 2.
    log().Warning("Gem Needed" + std::to_string(price));
    // The balance never goes below zero: a purchase it does not cover is refused.
    if (balance < price) {
        log().Warning("Not enough gems for the upgrade: need " + std::to_string(price) + ", have " +
                      std::to_string(balance));
        return;
    }
    // 3. Pay.
    store().SetInt("gem", balance - price);
    store().Save();
    engine().journal().Record("gems-spent", price);
    // 4. The counter runs down to the new balance.
    if (uiManager) uiManager->UpdateGemCount(price);
    // 5. One more upgrade.
    store().SetInt(id, bought + 1);
    store().Save();
    // 6. The runner rebuilds at its new level and replays its effect.
    if (charater) {
        charater->UpdateCharacter();
        charater->SpawnLevelUpEffect();
    }
    CheckForLevelUpgrade();
}

void Gamemanager::CheckForLevelUpgrade() {
    if (!uiManager) return;
    const int balance = store().GetInt("gem", 0);
    const int p = charater ? charater->GetPlayerLevel() : -1;
    // Nothing to offer before the runner has a character.
    if (p < 1 || !currentCharacter) {
        uiManager->HideLevelUpgradeButton();
        return;
    }
    const int price = (p + 1) * (p + 2);
    if (balance < price)
        uiManager->HideLevelUpgradeButton();
    else
        uiManager->ShowLevelUpgradeButton(currentCharacter->icon, price, p + 1);
}

}  // namespace gr
