/*
 * Keeps a list of entries that can be trimmed from the front, beside running tallies per kind that
 * trimming leaves alone. Entry numbers are absolute: dropped_ turns them into positions in
 * entries_, so a reader's saved number still fits after a drop.
 */
#include "platform/core/Journal.h"

#include <algorithm>

namespace gr {

void Journal::Record(std::string_view kind, long long value, std::string_view text) {
    entries_.push_back({realTime_, frame_, std::string(kind), value, std::string(text)});
    for (Tally& t : tallies_)
        if (t.kind == kind) {
            ++t.count;
            t.sum += value;
            t.latest = value;
            return;
        }
    tallies_.push_back({std::string(kind), 1, value, value});
}

std::span<const JournalEntry> Journal::Since(size_t from) const {
    // With dropped_ 10 and 5 entries kept, from 12 skips 2, from 4 skips none and from 40 is
    // capped at 5, an empty span. The span views entries_, so a later Record or DropBefore can
    // invalidate it.
    const size_t skip = from > dropped_ ? std::min(from - dropped_, entries_.size()) : 0;
    return std::span<const JournalEntry>(entries_).subspan(skip);
}

void Journal::DropBefore(size_t upTo) {
    if (upTo <= dropped_) return;
    const size_t n = std::min(upTo - dropped_, entries_.size());
    // Moves what is left to the front, keeping the room for the next entries.
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n));
    // Adds the capped n, not upTo, so recorded() stays the same.
    dropped_ += n;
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

long long Journal::Latest(std::string_view kind) const {
    const Tally* t = Find(kind);
    return t ? t->latest : 0;
}

}  // namespace gr
