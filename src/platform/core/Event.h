#pragma once
// Bindable events: an ordered list of callbacks fired with no argument
// (Event<>) or one argument (Event<A>). Wired calls come from content (an
// operation of a component, resolved by name) and run first, in their wired
// order; listeners added in code run after them, in the order added. A wired
// call whose component is gone is skipped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace gr {

using ListenerId = uint64_t;

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;
    // A call wired in content: `op` of `target`, with the call prepared by the loader.
    struct Wired {
        Ref<Component> target;
        std::string op;
        std::string argText;  // the authored argument, as written (for saving and messages)
        std::function<void(Component&, Args...)> call;
    };

    Event() = default;
    // Copies wired calls and code listeners (each listener copied, not shared).
    Event(const Event& o) : wired_(o.wired_), lastId_(o.lastId_) {
        for (auto& l : o.listeners_) listeners_.push_back(std::make_shared<Listener>(*l));
    }
    Event& operator=(const Event& o) {
        if (this != &o) {
            Event copy(o);
            wired_ = std::move(copy.wired_);
            listeners_ = std::move(copy.listeners_);
            lastId_ = copy.lastId_;
        }
        return *this;
    }

    // Adds a code listener; returns its id for RemoveListener.
    ListenerId AddListener(Fn fn) {
        ListenerId id = ++lastId_;
        listeners_.push_back(std::make_shared<Listener>(Listener{id, std::move(fn)}));
        return id;
    }
    void RemoveListener(ListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if ((*it)->id == id) {
                listeners_.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { listeners_.clear(); }
    void AddWired(Wired w) { wired_.push_back(std::move(w)); }

    // Fires every wired call, then every listener. Listeners added or removed
    // by a callback take effect from the next firing.
    void Invoke(Args... args) const {
        if (wired_.empty() && listeners_.empty()) return;
        // The listener snapshot reuses a buffer, so firing allocates nothing
        // once warm; a firing nested inside a callback takes its own copy.
        std::vector<std::shared_ptr<Listener>> nested;
        std::vector<std::shared_ptr<Listener>>& snapshot = firing_ == 0 ? scratch_ : nested;
        snapshot.assign(listeners_.begin(), listeners_.end());
        ++firing_;
        size_t wiredCount = wired_.size();  // calls wired while firing wait for the next firing
        for (size_t i = 0; i < wiredCount && i < wired_.size(); ++i)
            if (Component* c = wired_[i].target.get()) wired_[i].call(*c, args...);
        for (auto& l : snapshot) l->fn(args...);
        --firing_;
        if (firing_ == 0) scratch_.clear();
    }

    size_t wiredCount() const { return wired_.size(); }
    size_t listenerCount() const { return listeners_.size(); }
    std::vector<Wired>& wired() { return wired_; }
    const std::vector<Wired>& wired() const { return wired_; }

private:
    struct Listener {
        ListenerId id;
        Fn fn;
    };
    std::vector<Wired> wired_;
    std::vector<std::shared_ptr<Listener>> listeners_;
    ListenerId lastId_ = 0;
    mutable std::vector<std::shared_ptr<Listener>> scratch_;
    mutable int firing_ = 0;
};

}  // namespace gr
