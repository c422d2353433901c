/*
 * Takes a watch off its transform's chain when the watch is destroyed.
 */
#include "platform/core/TransformWatch.h"

#include "platform/core/Transform.h"

namespace gr {

TransformWatch::~TransformWatch() {
    if (on_) on_->RemoveWatch(*this);
}

}  // namespace gr
