#include "platform/core/Journal.h"

namespace gr {

void Journal::Record(std::string_view kind, long long value, std::string_view text) {
    entries_.push_back({realTime_, frame_, std::string(kind), value, std::string(text)});
}

int Journal::Count(std::string_view kind) const {
    int n = 0;
    for (auto& e : entries_)
        if (e.kind == kind) ++n;
    return n;
}

long long Journal::Sum(std::string_view kind) const {
    long long s = 0;
    for (auto& e : entries_)
        if (e.kind == kind) s += e.value;
    return s;
}

}  // namespace gr
