#pragma once
// What a run did, for the program's summary and for checks: the game records
// moments (a win, a loss, a gem credited, gems spent) with a value.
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
    const std::vector<JournalEntry>& entries() const { return entries_; }
    // Number of entries of this kind, and the sum of their values: kept per
    // kind as entries come, so asking costs nothing however long the run.
    int Count(std::string_view kind) const;
    long long Sum(std::string_view kind) const;
    void SetStamp(double realTime, long frame) {
        realTime_ = realTime;
        frame_ = frame;
    }
    void Clear() {
        entries_.clear();
        tallies_.clear();
    }

private:
    struct Tally {
        std::string kind;
        int count = 0;
        long long sum = 0;
    };
    const Tally* Find(std::string_view kind) const;
    std::vector<JournalEntry> entries_;
    std::vector<Tally> tallies_;  // one per kind seen, in the order first seen
    double realTime_ = 0;
    long frame_ = 0;
};

}  // namespace gr
