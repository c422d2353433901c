#pragma once
// The publisher services of a local run: nothing is shown and nothing leaves
// the machine. Every call is appended as one JSON line to the record file in
// the data folder ({"time": real seconds, "frame": n, "call": ..., args});
// advertisements "close" after a set number of real seconds, and their
// completion runs exactly once, through Engine::Post, on a frame after the
// one that asked (never inside the call). The rewarded outcome is fixed by
// the options; A/B membership comes from the options' sample list or from the
// settings key "sample.<NAME>" holding 1.
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/PublisherServices.h"

namespace gr {

class Engine;

struct LocalServicesOptions {
    bool rewardedEarned = true;             // a rewarded advertisement pays out
    std::vector<std::string> samples;       // A/B samples the player belongs to
    double adSeconds = 0;                   // real seconds an advertisement stays open
    std::string recordFile = "services.jsonl";  // inside the data folder; empty: no record
};

class LocalServices : public PublisherServices {
public:
    // Records into <dataDir>/<options.recordFile> (appending); an empty
    // dataDir records nothing. A record file that cannot be opened is a
    // warning in the engine log, and the services work on without it.
    LocalServices(Engine& engine, const std::string& dataDir, LocalServicesOptions options = {});
    ~LocalServices() override;
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    // Records "interstitial" (delay, force), then "interstitialClosed" when it completes.
    void ShowInterstitial(std::function<void()> onComplete, float delay = -1, bool force = false) override;
    // Records "rewarded", then "rewardedClosed" with the outcome when it completes.
    void ShowRewarded(std::function<void(bool earned)> onComplete) override;
    // Records "gameStarted" with the level.
    void ReportGameStarted(int level) override;
    // Records "gameFinished" with the won flag and the score.
    void ReportGameFinished(bool won, int score) override;
    // Records "sample" with the name and the answer.
    bool IsInSample(const std::string& name) override;
    // Records "settings".
    void ShowSettings() override;

    // Full path of the record file ("" when nothing is recorded).
    const std::string& recordPath() const { return recordPath_; }
    // Advertisements asked for whose completion has not run yet.
    int openAds() const { return openAds_; }

private:
    // Appends one line: time, frame and call first, then `args`' members.
    void Record(const char* call, const nlohmann::ordered_json& args = nlohmann::ordered_json::object());
    // Runs `close` (through Engine::Post) once the advertisement asked for now
    // has been open for adSeconds real seconds, and never before the next frame.
    void CloseLater(std::function<void()> close);

    Engine& engine_;
    LocalServicesOptions options_;
    std::string recordPath_;
    std::ofstream record_;
    int openAds_ = 0;
    // Posted calls hold this; they do nothing once the services are gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace gr
