#include "flow/Gamemanager.h"

// The gems: a gem picked up on the track flies as an image to the counter and
// is credited when it lands; after a won showdown a burst of reward images
// follows, then the win view and the scene's unlock screen.
#include "collection/CharacterFreeUnlockSystem.h"
#include "collection/CharacterUnlockSystem.h"
#include "flow/Level.h"
#include "flow/SavedProgress.h"
#include "hud/UImanager.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/Engine.h"

namespace gr {

void Gamemanager::AddGem(vec3 worldPosition) {
    // 1. Count it.
    ++gemCollected;
    Camera* cam = ScreenCamera();
    if (!cam) {
        if (!gems_.warnedNoFlight)
            log().Warning("Gamemanager \"" + object().path() +
                          "\": the scene has no main camera; gems are credited without flying");
        gems_.warnedNoFlight = true;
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
    gems_.inFlight.push_back(Ref<SceneObject>(image));
}

void Gamemanager::ReachedEnd(Transform* gem) {
    SceneObject* image = &gem->object();
    for (auto it = gems_.inFlight.begin(); it != gems_.inFlight.end(); ++it)
        if (it->raw() == image) {
            gems_.inFlight.erase(it);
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
    if (!gems_.warnedNoFlight)
        log().Warning("Gamemanager \"" + object().path() +
                      "\" needs flyingImage, gemPanel and gemReferencePosition to fly gems; they are credited at once");
    gems_.warnedNoFlight = true;
    return false;
}

Camera* Gamemanager::ScreenCamera() {
    Camera* cam = gems_.screenCamera.get();
    if ((!cam || !cam->isActiveAndEnabled()) && object().scene()) {
        cam = Camera::Main(*object().scene());
        gems_.screenCamera = cam;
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
    // 1. Wait before the burst.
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
    // 4. Then the win view.
    StartSequence(EnableWinCamera());
}

Sequence Gamemanager::EnableWinCamera() {
    // 1. Wait before the win view.
    co_await RealSeconds(timeDelayInShowingFinalWinCamera + 1);
    // 2. The win view.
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
    // 4. The win panel.
    if (UImanager* hud = UImanager::instance.get()) hud->GameWin();
    // 5. The scene's unlock screen, if it has one.
    if (CharacterUnlockSystem* unlock = CharacterUnlockSystem::instance.get())
        unlock->OnLevelComplete();
    else if (CharacterFreeUnlockSystem* claim = CharacterFreeUnlockSystem::instance.get())
        claim->OnGameOver();
}

}  // namespace gr
