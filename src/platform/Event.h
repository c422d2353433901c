#pragma once
// Bindable events: an ordered list of callbacks fired with no argument
// (Event<>) or one argument (Event<A>). Wired calls come from content (an
// operation of a component, resolved by name) and run first, in their wired
// order; listeners added in code run after them, in the order added. A wired
// call whose component is gone is skipped.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"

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

    // Adds a code listener; returns its id for RemoveListener.
    ListenerId AddListener(Fn fn) {
        ListenerId id = ++lastId_;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(ListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->id == id) {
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
        auto wired = wired_;
        auto listeners = listeners_;
        for (auto& w : wired)
            if (Component* c = w.target.get()) w.call(*c, args...);
        for (auto& l : listeners) l.fn(args...);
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
    std::vector<Listener> listeners_;
    ListenerId lastId_ = 0;
};

}  // namespace gr
