/*
 * Reduces journal entries and scene loads to one hit, the first requested event that happens.
 * Check and SceneLoaded both read the journal through Scan, which remembers in seen_ how far it
 * got. Nothing is stopped here: the hit is only kept for the caller to ask about.
 */
#include "app/UntilWatch.h"

#include <charconv>
#include <cstdlib>

#include "app/Summary.h"
#include "platform/core/Journal.h"

namespace gr {

// `out` is reset before anything is recognised, so after a failure it holds the text with the
// default kind Win; go by the return value.
bool UntilEvent::Parse(const std::string& text, UntilEvent& out) {
    out = UntilEvent{};
    out.text = text;
    const struct {
        const char* name;
        Kind kind;
    } plain[] = {{"win", Kind::Win}, {"loss", Kind::Loss}, {"reward", Kind::Reward}, {"scene-load", Kind::SceneLoad}};
    for (const auto& p : plain)
        if (text == p.name) {
            out.kind = p.kind;
            return true;
        }
    const std::string prefix = "scene-load:";
    if (text.rfind(prefix, 0) != 0) return false;
    const char* begin = text.data() + prefix.size();
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out.number);
    // "scene-load:3" gives 3, while "scene-load:", "scene-load:0" and "scene-load:3x" are refused.
    if (ec != std::errc() || ptr != end || begin == end || out.number < 1) return false;
    out.kind = Kind::SceneLoadNumber;
    return true;
}

void UntilWatch::Hit(const UntilEvent& e, bool atSceneLoad) {
    if (hit_) return;
    // Keeps the address of an element of the caller's list, which must therefore outlive the watch
    // and not be resized.
    hit_ = &e;
    hitAtSceneLoad_ = atSceneLoad;
}

void UntilWatch::SceneLoaded(bool gameplay, const Journal& journal) {
    // What the old scene recorded up to its end happened before this load.
    Scan(journal, true);
    credited_ = 0;
    // -1 stands for a reward not yet known, since 0 can be a real amount.
    owed_ = -1;
    ++loads_;
    // For a menu followed by two gameplay scenes, "scene-load" hits at the third load and
    // "scene-load:2" at the second.
    for (const UntilEvent& e : events_)
        if ((e.kind == UntilEvent::Kind::SceneLoad && afterGameplay_) ||
            (e.kind == UntilEvent::Kind::SceneLoadNumber && loads_ == e.number))
            Hit(e, true);
    // The first gameplay scene has been switched to; the next switch leaves it.
    if (gameplay) afterGameplay_ = true;
}

void UntilWatch::Check(const Journal& journal) { Scan(journal, false); }

void UntilWatch::Scan(const Journal& journal, bool atSceneLoad) {
    for (const JournalEntry& entry : journal.Since(seen_)) {
        if (entry.kind == Summary::kGemCredited) credited_ += entry.value;
        // The reward entry carries the burst and, as its text, the gems picked up.
        if (entry.kind == Summary::kReward) owed_ = entry.value + std::atoll(entry.text.c_str());
        for (const UntilEvent& e : events_) {
            if ((e.kind == UntilEvent::Kind::Win && entry.kind == Summary::kWin) ||
                (e.kind == UntilEvent::Kind::Loss && entry.kind == Summary::kLoss))
                Hit(e, atSceneLoad);
            // With a burst of 20 and the text "5", 25 gems are owed. Credits count whether they
            // come before or after the reward entry, and the hit falls on the entry that brings
            // them to 25.
            if (e.kind == UntilEvent::Kind::Reward && owed_ >= 0 && credited_ >= owed_) Hit(e, atSceneLoad);
        }
    }
    seen_ = journal.recorded();
}

}  // namespace gr
