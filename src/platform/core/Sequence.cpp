#include "platform/core/Sequence.h"

#include <exception>

#include "platform/core/Scheduler.h"

namespace gr {

void Sequence::promise_type::unhandled_exception() {
    // Game sequences do not throw; if one does, it ends here and is reported
    // by the scheduler instead of taking the frame down.
    if (record) record->cancelled = true;
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

void Wait::await_suspend(Sequence::Handle h) {
    SequenceRecord* r = h.promise().record;
    if (r) r->scheduler->Suspend(*r, *this);
}

}  // namespace gr
