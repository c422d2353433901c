/*
 * Unhooks a watch from its transform, if any, when it dies.
 */
#include "platform/TransformWatch.h"

#include "platform/Transform.h"

namespace gr {

TransformWatch::~TransformWatch() {
    if (on_) on_->RemoveWatch(*this);
}

}  // namespace gr
