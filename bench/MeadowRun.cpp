/*
 * Sets up an engine with the game's classes and content, brings the Meadow scene to a running
 * attempt and lines the track with copies. Steer repeats that start once the run has ended, so a
 * freshly loaded scene gets its copies again.
 */
#include "MeadowRun.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "app/Program.h"
#include "flow/GameClasses.h"
#include "flow/Gamemanager.h"
#include "opponents/Enemy.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/paths/PathCreator.h"
#include "runner/CharaterUpgradeSystem.h"

namespace gr::bench {

Meadow::Meadow(int copies, const std::string& storeFile) : copies_(copies) {
    RegisterGameClasses(registry_);
    engine_ = std::make_unique<Engine>();
    engine_->log().SetKeepLines(false);
    if (storeFile.empty())
        engine_->store().OpenInMemory();
    else
        engine_->store().Open(storeFile);
    loader_ = std::make_unique<ContentLoader>(*engine_, registry_, Program::DefaultContentDir());
    engine_->SetRegistry(&registry_);
    engine_->SetSceneBuilder(loader_->Builder());
    Start();
}

// Members are destroyed in reverse order, loader_ before engine_, so the loader's builder is taken
// out of the engine first.
Meadow::~Meadow() { engine_->SetSceneBuilder({}); }

void Meadow::Steer() {
    if (!Running()) Start();
    bot_.Step(*engine_);
}

bool Meadow::Running() const {
    const CharaterUpgradeSystem* r = runner_.get();
    return r && r->isGameStart && !r->isPlayerDead;
}

void Meadow::Start() {
    const std::string error = engine_->LoadSceneNow("Meadow");
    if (!error.empty()) throw std::runtime_error(error);
    bot_.SceneLoaded(*engine_);
    // Gives the bot at most 120 frames, two game seconds; runner_ is read again after each, as
    // Running() depends on it.
    for (int i = 0; i < 120 && !Running(); ++i) {
        bot_.Step(*engine_);
        engine_->Frame(kFrame);
        if (Gamemanager* gm = Gamemanager::instance.get()) runner_ = gm->charater;
    }
    if (!Running()) throw std::runtime_error("the run did not start");
    AddCopies();
}

void Meadow::AddCopies() {
    const CharaterUpgradeSystem& runner = *runner_;
    const Transform* top = runner.object().transform().parent();
    SceneObject* holder = top ? engine_->activeScene().Find(top->object().name() + "/TrackObjects") : nullptr;
    if (!holder) throw std::runtime_error("no TrackObjects in the level");
    // Gathered before copying, because Instantiate adds children to the same holder; enemies are
    // left out.
    std::vector<SceneObject*> originals;
    for (Transform* t : holder->transform().children())
        if (!t->object().GetComponent<Enemy>()) originals.push_back(&t->object());
    const PathCreator& path = *runner.pathCreator;
    for (SceneObject* o : originals) {
        const float d = path.GetClosestDistanceAlongPath(o->transform().position());
        const vec3 p = path.GetPointAtDistance(d, EndOfPathInstruction::Stop);
        const vec3 side = glm::normalize(glm::cross(vec3(0, 1, 0), path.GetDirectionAtDistance(d)));
        const float height = o->transform().position().y - p.y;
        for (int k = 1; k < copies_; ++k) {
            // Odd k goes to one side, even k to the other, each pair 1.5 further out: k = 1, 2, 3,
            // 4 gives 5, -5, 6.5, -6.5. With copies_ at 1 the loop adds nothing.
            const float x = (k % 2 ? 1.f : -1.f) * (5.f + 1.5f * static_cast<float>((k - 1) / 2));
            engine_->Instantiate(*o, p + side * x + vec3(0, height, 0), o->transform().rotation(),
                                 &holder->transform());
        }
    }
    // Counts the holder's direct children, enemies included.
    trackObjects_ = holder->transform().children().size();
}

}  // namespace gr::bench
