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
    record_.open(recordPath_, std::ios::out | std::ios::app | std::ios::binary);
    if (!record_) {
        engine_.log().Warning("Publisher services: cannot write the record \"" + recordPath_ +
                              "\"; calls are not recorded");
        recordPath_.clear();
    }
}

LocalServices::~LocalServices() { *alive_ = false; }

void LocalServices::Record(const char* call, const nlohmann::ordered_json& args) {
    if (!record_.is_open()) return;
    // Built in this order so every line starts with time, frame and call.
    nlohmann::ordered_json line;
    line["time"] = Rounded(engine_.clock().realtimeSinceStartup());
    line["frame"] = engine_.clock().frameCount();
    line["call"] = call;
    for (auto it = args.begin(); it != args.end(); ++it) line[it.key()] = it.value();
    // One write and a flush per line: a killed process leaves whole lines.
    record_ << line.dump() << '\n';
    record_.flush();
}

void LocalServices::CloseLater(std::function<void()> close) {
    ++openAds_;
    double seconds = std::max(0.0, options_.adSeconds);
    engine_.scheduler().Start(nullptr, CloseAfter(&engine_, seconds, alive_, std::move(close)));
}

void LocalServices::ShowInterstitial(std::function<void()> onComplete, float delay, bool force) {
    Record("interstitial", nlohmann::ordered_json{{"delay", delay}, {"force", force}});
    std::shared_ptr<bool> alive = alive_;
    CloseLater([this, alive, onComplete = std::move(onComplete)] {
        if (!*alive) return;
        --openAds_;
        Record("interstitialClosed");
        if (onComplete) onComplete();
    });
}

void LocalServices::ShowRewarded(std::function<void(bool earned)> onComplete) {
    Record("rewarded");
    std::shared_ptr<bool> alive = alive_;
    const bool earned = options_.rewardedEarned;
    CloseLater([this, alive, earned, onComplete = std::move(onComplete)] {
        if (!*alive) return;
        --openAds_;
        Record("rewardedClosed", {{"earned", earned}});
        if (onComplete) onComplete(earned);
    });
}

void LocalServices::ReportGameStarted(int level) { Record("gameStarted", {{"level", level}}); }

void LocalServices::ReportGameFinished(bool won, int score) {
    Record("gameFinished", nlohmann::ordered_json{{"won", won}, {"score", score}});
}

bool LocalServices::IsInSample(const std::string& name) {
    bool member = std::find(options_.samples.begin(), options_.samples.end(), name) != options_.samples.end() ||
                  engine_.store().GetInt("sample." + name, 0) == 1;
    Record("sample", nlohmann::ordered_json{{"name", name}, {"member", member}});
    return member;
}

void LocalServices::ShowSettings() { Record("settings"); }

}  // namespace gr
