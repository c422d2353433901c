#pragma once
// What a run did, for the program's summary and for checks: the game records
// moments (a win, a loss, a gem credited, gems spent) with a value.
// Entries are numbered from 0 in the order recorded; a reader that follows
// them keeps the number of the next one it wants, and entries every reader
// has seen can be dropped (DropBefore) while the counts, sums and latest
// values per kind stay, so that a long run keeps only what is still unread.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gr {

struct JournalEntry {
    double realTime = 0;
    long frame = 0;
    std::string kind;
    long long value = 0;
    std::string text;
};

class Journal {
public:
    void Record(std::string_view kind, long long value = 0, std::string_view text = {});
    // The entries kept (all of them unless some were dropped).
    const std::vector<JournalEntry>& entries() const { return entries_; }
    // The number the next entry will get: how many were ever recorded.
    size_t recorded() const { return dropped_ + entries_.size(); }
    // The kept entries from number `from` on (all kept ones when `from` was dropped).
    std::span<const JournalEntry> Since(size_t from) const;
    // Entries numbered below `upTo` are no longer kept; counts, sums and latest values stay.
    void DropBefore(size_t upTo);
    // Number of entries of this kind, the sum of their values and the value of
    // the latest one (0 when none): kept per kind as entries come, so asking
    // costs nothing however long the run.
    int Count(std::string_view kind) const;
    long long Sum(std::string_view kind) const;
    long long Latest(std::string_view kind) const;
    void SetStamp(double realTime, long frame) {
        realTime_ = realTime;
        frame_ = frame;
    }
    void Clear() {
        entries_.clear();
        tallies_.clear();
        dropped_ = 0;
    }

private:
    struct Tally {
        std::string kind;
        int count = 0;
        long long sum = 0;
        long long latest = 0;
    };
    const Tally* Find(std::string_view kind) const;
    std::vector<JournalEntry> entries_;
    std::vector<Tally> tallies_;  // one per kind seen, in the order first seen
    size_t dropped_ = 0;          // the number of entries_[0]
    double realTime_ = 0;
    long frame_ = 0;
};

}  // namespace gr
