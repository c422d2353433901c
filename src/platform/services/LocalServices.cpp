/*
 * Stands in for the publisher services by logging calls and playing out advertisements without
 * showing any itself. A request is recorded and queued in ads_, then closed by a timed sequence or
 * by CloseAd. Both routes post to Finish, which removes the entry, records the closing and runs
 * the callbacks. Entries are found by id because the vector moves them as it grows. The shared
 * alive_ flag lets waiting work notice that the services have been destroyed.
 */
#include "platform/services/LocalServices.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"

namespace gr {

namespace {

// Times in the record are real seconds rounded to the microsecond.
double Rounded(double seconds) { return std::round(seconds * 1e6) / 1e6; }

// Waits the advertisement's time (at least one frame), then hands `close` to
// the engine's main-thread posts. Engine-owned, so it needs no component.
Sequence CloseAfter(Engine* engine, double seconds, std::shared_ptr<bool> alive, std::function<void()> close) {
    co_await RealSeconds(seconds);
    if (!*alive) co_return;
    engine->Post(std::move(close));
}

}  // namespace

LocalServices::LocalServices(Engine& engine, const std::string& dataDir, LocalServicesOptions options)
    : engine_(engine), options_(std::move(options)) {
    if (dataDir.empty() || options_.recordFile.empty()) return;
    recordPath_ = dataDir;
    if (recordPath_.back() != '/') recordPath_ += '/';
    recordPath_ += options_.recordFile;
    // Append mode keeps the lines of earlier runs, and binary mode keeps line ends as a bare
    // newline on every platform.
    record_.open(recordPath_, std::ios::out | std::ios::app | std::ios::binary);
    if (!record_) {
        engine_.log().Warning("Publisher services: cannot write the record \"" + recordPath_ +
                              "\"; calls are not recorded");
        // An empty path tells callers of recordPath() that nothing is recorded; Record itself goes
        // by the stream being open.
        recordPath_.clear();
    }
}

LocalServices::~LocalServices() { *alive_ = false; }

// The commit comes before the open check, so progress is saved even when no record is kept.
void LocalServices::Record(const char* call, const nlohmann::ordered_json& args) {
    // What the publisher hears of (a reported win) is never ahead of the saved progress.
    engine_.store().Commit();
    if (!record_.is_open()) return;
    // Built in this order so every line starts with time, frame and call.
    nlohmann::ordered_json line;
    line["time"] = Rounded(engine_.clock().realtimeSinceStartup());
    line["frame"] = engine_.clock().frameCount();
    line["call"] = call;
    // A member of args named time, frame or call would overwrite the value set above.
    for (auto it = args.begin(); it != args.end(); ++it) line[it.key()] = it.value();
    // One write and a flush per line: a killed process leaves whole lines.
    record_ << line.dump() << '\n';
    record_.flush();
}

void LocalServices::Open(AdKind kind, std::function<void(bool)> complete) {
    const uint64_t id = nextAd_++;
    ads_.push_back(Ad{id, kind, engine_.clock().realtimeSinceStartup(), false, std::move(complete)});
    if (options_.adsClosedByScript) return;
    // The outcome is fixed when the advertisement opens and passed along with its id.
    const bool earned = options_.rewardedEarned;
    std::shared_ptr<bool> alive = alive_;
    auto close = [this, alive, id, earned] {
        // Checked again here because the services may be destroyed between the post and its run;
        // this must not be used before the check.
        if (*alive) Finish(id, earned);
    };
    engine_.scheduler().Start(nullptr, CloseAfter(&engine_, std::max(0.0, options_.adSeconds), alive_, close));
}

void LocalServices::Finish(uint64_t id, bool earned) {
    auto it = std::find_if(ads_.begin(), ads_.end(), [id](const Ad& a) { return a.id == id; });
    // The timer and CloseAd can both post for the same id. The first to run decides the outcome,
    // and the second finds nothing.
    if (it == ads_.end()) return;  // closed already
    // Moved out and erased before any callback runs, so a callback may open another advertisement
    // and grow ads_ without invalidating this one.
    Ad ad = std::move(*it);
    ads_.erase(it);
    if (ad.kind == AdKind::Interstitial)
        Record("interstitialClosed");
    else
        Record("rewardedClosed", {{"earned", earned}});
    if (onAdClosed) onAdClosed(ad.kind, earned);
    if (ad.complete) ad.complete(earned);
}

const LocalServices::Ad* LocalServices::shownAd() const { return ads_.empty() ? nullptr : &ads_.front(); }

double LocalServices::shownAdSecondsLeft() const {
    const Ad* ad = shownAd();
    if (!ad || ad->closing || options_.adsClosedByScript) return 0;
    // Opened at 10 with adSeconds 5, it shows 3 at time 12, and 0 from 15 on.
    return std::max(0.0, ad->openedAt + options_.adSeconds - engine_.clock().realtimeSinceStartup());
}

bool LocalServices::CloseAd(bool earned) {
    // Skips entries already closing, so a second call before the post runs does not close the same
    // advertisement twice. The entry stays in ads_ until Finish, so openAds() still counts it.
    auto it = std::find_if(ads_.begin(), ads_.end(), [](const Ad& a) { return !a.closing; });
    if (it == ads_.end()) return false;
    it->closing = true;
    std::shared_ptr<bool> alive = alive_;
    const uint64_t id = it->id;
    engine_.Post([this, alive, id, earned] {
        if (*alive) Finish(id, earned);
    });
    return true;
}

// The delay and force values are only recorded; the advertisement opens at once. The wrapper drops
// the earned flag and accepts an empty callback.
void LocalServices::ShowInterstitial(std::function<void()> onComplete, float delay, bool force) {
    Record("interstitial", nlohmann::ordered_json{{"delay", delay}, {"force", force}});
    Open(AdKind::Interstitial, [onComplete = std::move(onComplete)](bool) {
        if (onComplete) onComplete();
    });
}

void LocalServices::ShowRewarded(std::function<void(bool earned)> onComplete) {
    Record("rewarded");
    Open(AdKind::Rewarded, std::move(onComplete));
}

void LocalServices::ReportGameStarted(int level) { Record("gameStarted", {{"level", level}}); }

void LocalServices::ReportGameFinished(bool won, int score) {
    Record("gameFinished", nlohmann::ordered_json{{"won", won}, {"score", score}});
}

// The store is asked only when the options' list lacks the name. A missing key reads as 0, and
// only exactly 1 means membership.
bool LocalServices::IsInSample(const std::string& name) {
    bool member = std::find(options_.samples.begin(), options_.samples.end(), name) != options_.samples.end() ||
                  engine_.store().GetInt("sample." + name, 0) == 1;
    Record("sample", nlohmann::ordered_json{{"name", name}, {"member", member}});
    return member;
}

void LocalServices::ShowSettings() {
    Record("settings");
    // Without showsSettings the call is recorded but no panel state changes.
    if (options_.showsSettings) settingsShown_ = true;
}

}  // namespace gr
