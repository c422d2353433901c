/*
 * Wraps the caller's callback in one that checks owner, pending state and request number before
 * passing the result on.
 */
#include "collection/RewardedAd.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/services/PublisherServices.h"

namespace gr {

void RewardedAd::Show(Component& owner, std::function<void(bool earned)> done) {
    if (pending_) return;
    PublisherServices* services = owner.engine().services();
    if (!services) return;
    pending_ = true;
    const int request = ++request_;
    // The owner holds this: while the owner lives, so does it.
    services->ShowRewarded([alive = Ref<Component>(&owner), this, request, done = std::move(done)](bool earned) {
        // The owner is tested first because the other tests read this object. If request 1 reports
        // again while 2 is pending, the numbers differ and it is dropped.
        if (!alive || !pending_ || request != request_) return;
        // Cleared before the callback, so done may call Show again.
        pending_ = false;
        done(earned);
    });
}

}  // namespace gr
