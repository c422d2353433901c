#include "flow/Gamemanager.h"

#include <algorithm>
#include <cmath>

#include "collection/CharacterFreeUnlockSystem.h"
#include "collection/CharacterUnlockSystem.h"
#include "events/GameEvent.h"
#include "flow/Level.h"
#include "flow/SavedProgress.h"
#include "hud/UImanager.h"
#include "opponents/Enemy.h"
#include "opponents/FinalWall.h"
#include "opponents/Ragdoll.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/PublisherServices.h"
#include "platform/ui/Image.h"
#include "runner/CharaterUpgradeSystem.h"
#include "runner/SubCharater.h"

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

int Gamemanager::ChooseLevelIndex(int r) {
    const int count = static_cast<int>(levels.size());
    if (r >= 0 && r < count) return r;
    if (r < 0)
        log().Warning("Saved level " + std::to_string(r + baseLevelNumber) + " is below this scene's first level " +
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
    log().Info("Show Ad before game!");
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
    const int unlanded = static_cast<int>(gemsInFlight_.size());
    gemsInFlight_.clear();
    if (unlanded > 0) SavedProgress(engine()).CreditGems(unlanded, "in flight at unload");
    // Only this controller slows time down; its slow motions end with its scene.
    if (clock().timeScale() != 1) clock().SetTimeScale(1);
}

// ---------------------------------------------------------------- gems

void Gamemanager::AddGem(vec3 worldPosition) {
    // 1.
    ++gemCollected;
    Camera* cam = ScreenCamera();
    if (!cam) {
        if (!warnedNoFlight_)
            log().Warning("Gamemanager \"" + object().path() +
                          "\": the scene has no main camera; gems are credited without flying");
        warnedNoFlight_ = true;
        CreditGem();
        return;
    }
    if (!CanFlyGems()) {
        CreditGem();
        return;
    }
    // 2-4. From the gem's screen point to the counter, with the authored easing.
    FlyGemImage(cam->WorldToScreenPoint(worldPosition), 0, ease);
}

void Gamemanager::FlyGemImage(vec3 at, float delay, Ease curve) {
    SceneObject* image = engine().Instantiate(*flyingImage, at, quat(1, 0, 0, 0));
    Transform* t = &image->transform();
    t->SetParent(gemPanel.get(), true);
    t->SetLocalScale(vec3(1));
    const vec3 counter = gemReferencePosition->position();  // where the counter stands now
    Ref<Gamemanager> self(this);
    tweens()
        .Vector([t] { return t->position(); }, counter, movementTime, [t](vec3 p) { t->SetPosition(p); })
        .SetEase(curve)
        .SetDelay(delay)
        .BindTo(image->life())
        .OnComplete([self, t] {
            if (self)
                self->ReachedEnd(t);
            else if (Engine* e = t->object().engine())
                e->Destroy(&t->object());  // credited when its controller went
        });
    gemsInFlight_.push_back(Ref<SceneObject>(image));
}

void Gamemanager::ReachedEnd(Transform* gem) {
    SceneObject* image = &gem->object();
    for (auto it = gemsInFlight_.begin(); it != gemsInFlight_.end(); ++it)
        if (it->raw() == image) {
            gemsInFlight_.erase(it);
            break;
        }
    CreditGem();
    engine().Destroy(image);
}

void Gamemanager::CreditGem() {
    if (UImanager* hud = UImanager::instance.get()) {
        hud->IncresegemCount();
        return;
    }
    SavedProgress(engine()).CreditGems(1);
}

bool Gamemanager::CanFlyGems() {
    if (flyingImage && gemPanel && gemReferencePosition) return true;
    if (!warnedNoFlight_)
        log().Warning("Gamemanager \"" + object().path() +
                      "\" needs flyingImage, gemPanel and gemReferencePosition to fly gems; they are credited at once");
    warnedNoFlight_ = true;
    return false;
}

Camera* Gamemanager::ScreenCamera() {
    Camera* cam = screenCamera_.get();
    if ((!cam || !cam->isActiveAndEnabled()) && object().scene()) {
        cam = Camera::Main(*object().scene());
        screenCamera_ = cam;
    }
    return cam;
}

void Gamemanager::SpawnUIGem(int num, vec3 position) { StartSequence(SpawnUIWithDelay(num, position)); }

vec3 Gamemanager::BurstStart(vec2 screenSize) {
    const int w = static_cast<int>(screenSize.x);
    const int h = static_cast<int>(screenSize.y);
    return vec3(static_cast<float>(w / 2), static_cast<float>(h - h / 4), 10);
}

Sequence Gamemanager::SpawnUIWithDelay(int num, vec3) {
    // 1.
    co_await RealSeconds(finalGemUISpawnDealy);
    // 2. The upper middle of the screen.
    vec3 p = BurstStart(engine().screenSize());
    // 3. A random walk from there, one image per step.
    for (int i = 0; i < num; ++i) {
        p.x += random().Range(-spawnRange, spawnRange);
        p.y += random().Range(-0.5f * spawnRange, 0.5f * spawnRange);
        const float delay = random().Range(delayMin, delayMax);
        if (CanFlyGems())
            FlyGemImage(p, delay, Ease::InBack);
        else
            CreditGem();
        co_await RealSeconds(delayBetweenSpawn);
    }
    // 4.
    StartSequence(EnableWinCamera());
}

Sequence Gamemanager::EnableWinCamera() {
    // 1.
    co_await RealSeconds(timeDelayInShowingFinalWinCamera + 1);
    // 2.
    if (level) {
        SetViewActive(level->finalWallCamera, false);
        SetViewActive(level->finalWinCamera, true);
    }
    // 3. The blend to the win view begins this frame; wait until it ends.
    co_await EndOfFrame();
    // Checked from the next frame on. (A loop rather than While(...): a capturing lambda
    // made inside a co_await expression is destroyed twice by this compiler.)
    do {
        co_await NextFrame();
    } while (mainCamera && mainCamera->IsBlending());
    // 4.
    if (UImanager* hud = UImanager::instance.get()) hud->GameWin();
    // 5. The scene's unlock screen, if it has one.
    if (CharacterUnlockSystem* unlock = CharacterUnlockSystem::instance.get())
        unlock->OnLevelComplete();
    else if (CharacterFreeUnlockSystem* claim = CharacterFreeUnlockSystem::instance.get())
        claim->OnGameOver();
}

// ---------------------------------------------------------------- slow motion

void Gamemanager::ShowSlowMotion() { StartSlowMotionRequest(slowMotionTime, timedScale); }

void Gamemanager::StartSlowMotionRequest(float timeT, float slowMotionTime) {
    StartSequence(StartSlowMotion(timeT, slowMotionTime));
}

Sequence Gamemanager::StartSlowMotion(float timeT, float slowMotionTime) {
    // 1.
    clock().SetTimeScale(slowMotionTime);
    // 2.
    co_await RealSeconds(timeT);
    // 3. Absolute, like every writer: the last write wins.
    clock().SetTimeScale(1);
}

// ---------------------------------------------------------------- showdown

SceneObject* Gamemanager::BossForm() const {
    if (!level || !level->mainEnemy || level->mainEnemy->transform().childCount() == 0) return nullptr;
    return &level->mainEnemy->transform().GetChild(0)->object();
}

Enemy* Gamemanager::Boss() const {
    return level && level->mainEnemy ? level->mainEnemy->GetComponent<Enemy>() : nullptr;
}

CharaterUpgradeSystem* Gamemanager::Runner() const {
    return level && level->mainPlayer ? level->mainPlayer->GetComponent<CharaterUpgradeSystem>() : nullptr;
}

void Gamemanager::PlayerReachedEnd() {
    // The showdown runs once per attempt.
    if (showdownStarted_) {
        log().Warning("PlayerReachedEnd: the showdown has already started; ignored");
        return;
    }
    // 1.
    isPlayerREachedEnd = true;
    if (!level) {
        log().Warning("PlayerReachedEnd: no level is active: there is no showdown");
        return;
    }
    showdownStarted_ = true;
    engine().journal().Record("reached-end");
    // 2.
    SetViewActive(level->mainPlayerCamera, false);
    SetViewActive(level->enemyCamera, true);
    // 3.
    StartSequence(WaitForCameraBlend());
}

Sequence Gamemanager::WaitForCameraBlend() {
    // 1. The switch to the boss view takes effect this frame.
    co_await EndOfFrame();
    // 2. Checked once per frame from the next frame on.
    do {
        co_await NextFrame();
    } while (mainCamera && mainCamera->IsBlending());
    if (!level) co_return;
    // 3. Both levels, read before anything changes them.
    Enemy* boss = Boss();
    CharaterUpgradeSystem* runner = Runner();
    if (!boss)
        log().Warning("Level \"" + level->object().path() + "\": mainEnemy has no Enemy: the boss counts as level 0");
    if (!runner)
        log().Warning("Level \"" + level->object().path() +
                      "\": mainPlayer has no CharaterUpgradeSystem: the runner counts as level 0");
    const int e = boss ? boss->playerLevel : 0;
    const int p = runner ? runner->playerLevel : 0;
    // 4.
    HideLevelCanvas();
    if (p < e) {
        // 5. The stronger boss strikes after a pause that slow motion does not stretch.
        engine().journal().Record("showdown-lost", p, std::to_string(e));
        co_await RealSeconds(finalPunchDelay);
        if (!level) co_return;
        if (CharaterUpgradeSystem* r = Runner()) r->TakeDamage();
        if (Enemy* b = Boss()) b->Attack();
        co_return;
    }
    // 6. Ties go to the runner.
    engine().journal().Record("showdown-won", p, std::to_string(e));
    SetViewActive(level->finalWallObject, true);
    ShowSlider();
}

void Gamemanager::HideLevelCanvas() {
    if (!level) return;
    CharaterUpgradeSystem* runner = Runner();
    if (runner && runner->currentCanvas) runner->currentCanvas->object().SetActive(false);
    Enemy* boss = Boss();
    if (!boss) return;
    boss->DisableCanvas();
    // A badge's colour is the image on its first child; white when the badge has none.
    auto badgeColour = [](const Ref<Transform>& badge) {
        if (badge && badge->childCount() > 0)
            if (Image* img = badge->GetChild(0)->object().GetComponent<Image>()) return img->color;
        return Color{};
    };
    auto head = [](const Ref<Transform>& bone, const Component* owner) {
        if (bone) return bone->position();
        return owner ? owner->transform().position() : vec3(0);
    };
    const Enemy* badgeOwner = level->mainBoss ? level->mainBoss.get() : boss;
    if (UImanager* hud = UImanager::instance.get())
        hud->ShowVsUI(head(runner ? runner->currentheadBone : Ref<Transform>(), runner),
                      head(boss->currentheadBone, boss), badgeColour(runner ? runner->currentCanvas : Ref<Transform>()),
                      badgeColour(badgeOwner->currentCanvas));
}

void Gamemanager::ShowSlider() {
    // Tap-to-charge mode.
    if (useTapToChargeSlider) {
        StartTapToCharge();
        return;
    }
    // Meter mode: the meter swings by itself and calls SliderStopped when the player taps.
    SceneObject* form = BossForm();
    if (!form || !form->GetComponent<SubCharater>()) {
        // Nothing would ever stop the showdown: charge by tapping instead.
        log().Warning("The boss has no form with a SubCharater for the power meter: using the tap-to-charge bar");
        StartTapToCharge();
        return;
    }
    if (!slider) {
        log().Warning("Gamemanager \"" + object().path() + "\" has no slider template: using the tap-to-charge bar");
        StartTapToCharge();
        return;
    }
    vec3 at(0);
    quat turn(1, 0, 0, 0);
    if (sliderSpawnPosition) {
        at = sliderSpawnPosition->position();
        turn = sliderSpawnPosition->rotation();
    } else {
        log().Warning("Gamemanager \"" + object().path() +
                      "\" has no sliderSpawnPosition: the power meter is spawned at the origin");
    }
    currentslider = engine().Instantiate(*slider, at, turn);
}

void Gamemanager::StartTapToCharge() {
    SetViewActive(tapToCharageSliderPanel, true);
    StartSequence(TapToCharge());
}

Sequence Gamemanager::TapToCharge() {
    // 1.
    co_await NextFrame();
    // 2.
    float t = 0, c = 0, k = 0;
    // 3.
    while (t < tapChargeTime) {
        // 3.1
        co_await NextFrame();
        // 3.2
        const float dt = static_cast<float>(clock().deltaTime());
        t += dt;
        k += dt;
        // 3.3 A release counts only on the frame a tick completes; a tick without one drains.
        if (k > tapTimeDelay) {
            k = 0;
            if (input().GetMouseButtonUp())
                c += tapDelataVal;
            else
                c -= reductionRateMul;
        }
        // 3.4
        c = std::clamp(c, 0.0f, 1.0f);
        // 3.5
        if (Image* bar = tapToCharageSliderBG.get()) bar->SetFillAmount(bar->fillAmount + 0.9f * (c - bar->fillAmount));
    }
    // 4.
    Invoke(&Gamemanager::HidePanel, 1);
    // 5.
    SliderStopped(c);
}

void Gamemanager::HidePanel() { SetViewActive(tapToCharageSliderPanel, false); }

float Gamemanager::PunchPower(float value) {
    if (std::isnan(value)) return 0;
    const float hundredfold = value * 100.0f;
    const float rounded = std::nearbyint(hundredfold);  // the default rounding: ties to even
    return rounded / 100.0f * 100.0f;
}

float Gamemanager::FinalRatio(float power, int p, int e) {
    if (e == 0) return 1.0f;
    const float x = 1.0f + power * (static_cast<float>(p) / static_cast<float>(e) - 1.0f) / 100.0f;
    return std::nearbyint(10.0f * x) / 10.0f;
}

void Gamemanager::SliderStopped(float value) {
    // 1.
    log().Warning("*************The Value we got is " + FormatFloat(value));
    // 2.
    if (std::isnan(value)) log().Warning("The power value is not a number: the punch has no power");
    finalPunchPower = PunchPower(value);
    punchThrown_ = true;
    engine().journal().Record("punch-power", static_cast<long long>(finalPunchPower));
    // 3.
    FinalPunch();
    // 4.
    clock().SetTimeScale(finalPunchSlowMotion);
    // 5. In game seconds, so it passes at the reduced rate.
    Invoke(&Gamemanager::EndSlowmotion, slowmotionTime);
    // 6.
    if (UImanager* hud = UImanager::instance.get()) hud->HideVsPanel();
}

void Gamemanager::FinalPunch() {
    // 1.
    if (Enemy* boss = Boss()) boss->DisableCanvas();
    // 2.
    if (SceneObject* form = BossForm())
        if (Rigidbody* body = form->GetComponent<Rigidbody>()) body->constraints = RigidbodyConstraints::FreezeAll;
    // 3.
    if (CharaterUpgradeSystem* runner = Runner())
        runner->AttackFinalEnemy();
    else
        log().Warning("FinalPunch: the level has no runner to throw the punch");
    // 4.
    if (level) {
        SetViewActive(level->enemyCamera, false);
        SetViewActive(level->finalWallCamera, true);
    }
    // 5.
    if (currentslider) currentslider->SetActive(false);
}

void Gamemanager::EndSlowmotion() { clock().SetTimeScale(1); }

void Gamemanager::AttackEnemy() {
    // The punch lands once, and only the final punch thrown by SliderStopped.
    if (!punchThrown_ || punchLanded_) {
        log().Warning(punchLanded_ ? "AttackEnemy: the final punch has already landed; ignored"
                                   : "AttackEnemy: no final punch was thrown; ignored");
        return;
    }
    punchLanded_ = true;
    if (!level) return;
    // 1. The boss's root bone.
    SceneObject* form = BossForm();
    Ragdoll* ragdoll = form ? form->GetComponent<Ragdoll>() : nullptr;
    Transform* bone = ragdoll && ragdoll->mainBone ? &ragdoll->mainBone->transform() : nullptr;
    if (!bone) log().Warning("AttackEnemy: the boss has no ragdoll with a mainBone: nothing is carried along the walls");
    FinalWall* wall = level->finalWall.get();
    if (!wall && level->finalWallObject) wall = level->finalWallObject->GetComponent<FinalWall>();
    Transform* holder = wall ? wall->mainObjectHolder.get() : nullptr;
    if (bone && holder) {
        // 2.
        holder->SetPosition(bone->position());
        holder->object().SetActive(true);
        // 3. The holder carries the bone from here, where it is now.
        bone->SetParent(holder, true);
    }
    // 4.
    if (ragdoll) ragdoll->Activatragdoll();
    // 5. The limbs hang from the carried root.
    if (bone)
        if (Rigidbody* rb = bone->object().GetComponent<Rigidbody>()) {
            rb->useGravity = false;
            rb->isKinematic = true;
            rb->constraints = RigidbodyConstraints::FreezeAll;
        }
    carriedBone_ = bone;
    // 6. The levels again, and the multiplier they earn with the punch's power.
    Enemy* boss = Boss();
    CharaterUpgradeSystem* runner = Runner();
    const int e = boss ? boss->playerLevel : 0;
    const int p = runner ? runner->playerLevel : 0;
    if (e == 0) log().Warning("The boss's level is 0: the reward multiplier is 1");
    currentFinalRatio = FinalRatio(finalPunchPower, p, e);
    engine().journal().Record("final-ratio", std::lround(currentFinalRatio * 10), FormatFloat(currentFinalRatio));
    // 7.
    if (!wall) {
        log().Warning("Level \"" + level->object().path() + "\" has no FinalWall: the boss arrives at once");
        EnemyReachedEnd();
        return;
    }
    Ref<Gamemanager> self(this);
    wall->MoveEnemy(
        currentFinalRatio,
        [self] {
            if (self) self->EnemyReachedEnd();
        },
        bone);
}

void Gamemanager::EnemyReachedEnd() {
    // 1. The boss drops as a ragdoll.
    Transform* bone = carriedBone_.get();
    if (bone)
        if (Rigidbody* rb = bone->object().GetComponent<Rigidbody>()) {
            rb->useGravity = true;
            rb->isKinematic = false;
            rb->constraints = RigidbodyConstraints::None;
        }
    // 2.
    log().Warning(std::to_string(gemCollected) + " Gem collected!");
    // 3. The reward, truncated toward zero (and kept within what a count can hold).
    const float product = currentFinalRatio * static_cast<float>(gemCollected);
    int reward = 0;
    if (product >= 2147483520.0f)
        reward = 2147483647;
    else if (product > 0)
        reward = static_cast<int>(product);
    const vec3 at = bone ? bone->position() : vec3(0);
    StartSequence(SpawnUIWithDelay(reward, at));
    // 4.
    GameWin();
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
    // 2.
    log().Warning("Gem Needed" + std::to_string(price));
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

}  // namespace gr
