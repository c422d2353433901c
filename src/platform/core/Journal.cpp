#include "platform/core/Journal.h"

namespace gr {

void Journal::Record(std::string_view kind, long long value, std::string_view text) {
    entries_.push_back({realTime_, frame_, std::string(kind), value, std::string(text)});
    for (Tally& t : tallies_)
        if (t.kind == kind) {
            ++t.count;
            t.sum += value;
            return;
        }
    tallies_.push_back({std::string(kind), 1, value});
}

const Journal::Tally* Journal::Find(std::string_view kind) const {
    for (const Tally& t : tallies_)
        if (t.kind == kind) return &t;
    return nullptr;
}

int Journal::Count(std::string_view kind) const {
    const Tally* t = Find(kind);
    return t ? t->count : 0;
}

long long Journal::Sum(std::string_view kind) const {
    const Tally* t = Find(kind);
    return t ? t->sum : 0;
}

}  // namespace gr
