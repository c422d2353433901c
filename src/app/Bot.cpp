#include "app/Bot.h"

#include <cstring>

#include "platform/Button.h"
#include "platform/Engine.h"

namespace gr {

namespace {

constexpr const char* kController = "Gamemanager";

bool WiredTo(const Button& b, const char* targetClass, const char* op) {
    for (const auto& w : b.onClick.wired()) {
        const Component* target = w.target.get();
        if (target && w.op == op && std::strcmp(target->TypeName(), targetClass) == 0) return true;
    }
    return false;
}

Button* Search(const SceneObject& o, const char* targetClass, const char* op) {
    if (!o.activeInHierarchy()) return nullptr;
    for (const auto& c : o.components())
        if (auto* b = dynamic_cast<Button*>(c.get()))
            if (!c->destroyedFlag() && b->isActiveAndEnabled() && b->interactable && WiredTo(*b, targetClass, op))
                return b;
    for (const Transform* child : o.transform().children())
        if (Button* b = Search(child->object(), targetClass, op)) return b;
    return nullptr;
}

int Ends(Engine& engine) { return engine.journal().Count("win") + engine.journal().Count("loss"); }

}  // namespace

Bot::Bot(int scanEvery) : scanEvery_(scanEvery < 1 ? 1 : scanEvery) {}

void Bot::SceneLoaded(Engine& engine) {
    startClicked_ = false;
    leaveClicked_ = false;
    endsAtLoad_ = Ends(engine);
    countdown_ = 0;
}

void Bot::Step(Engine& engine) {
    if (countdown_ > 0) {
        --countdown_;
        return;
    }
    countdown_ = scanEvery_ - 1;
    if (leaveClicked_) return;
    if (Ends(engine) != endsAtLoad_) {
        // The attempt is over: leave through the win or lose panel.
        Button* b = FindWired(engine, kController, "ReloadScene");
        if (!b) b = FindWired(engine, kController, "RetryLevel");
        if (b && b->Click()) {
            leaveClicked_ = true;
            ++clicks_;
        }
        return;
    }
    if (startClicked_) return;
    if (Button* b = FindWired(engine, kController, "GameStart"); b && b->Click()) {
        startClicked_ = true;
        ++clicks_;
    }
}

Button* Bot::FindWired(Engine& engine, const char* targetClass, const char* op) {
    for (const SceneObject* root : engine.activeScene().roots())
        if (Button* b = Search(*root, targetClass, op)) return b;
    return nullptr;
}

}  // namespace gr
