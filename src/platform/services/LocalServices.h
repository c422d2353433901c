#pragma once
// The publisher services of a local run: nothing leaves the machine. Every
// call is appended as one JSON line to the record file in the data folder
// ({"time": real seconds, "frame": n, "call": ..., args}); advertisements
// "close" after a set number of real seconds (or earlier, when the player
// closes the overlay that shows them), and their completion runs exactly
// once, through Engine::Post, on a frame after the one that asked (never
// inside the call). The rewarded outcome is fixed by the options unless the
// ad is closed early; A/B membership comes from the options' sample list or
// from the settings key "sample.<NAME>" holding 1. Before a call is recorded
// the store commits what it holds, so that the record never tells of progress
// (a win) that a killed process could still lose.
//
// A window draws the advertisement shown (shownAd) as a full-screen overlay
// with a countdown and a close button, and the settings panel while
// settingsShown. A replayed play closes advertisements from its script
// instead of by time (adsClosedByScript), so that each closes on the frame it
// closed on when the play was recorded.
#include <cstdint>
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
    bool rewardedEarned = true;             // a rewarded advertisement watched to the end pays out
    std::vector<std::string> samples;       // A/B samples the player belongs to
    double adSeconds = 0;                   // real seconds an advertisement stays open
    std::string recordFile = "services.jsonl";  // inside the data folder; empty: no record
    bool adsClosedByScript = false;         // advertisements close only through CloseAd, never by time
    bool showsSettings = false;             // the settings panel stays shown until CloseSettings
};

class LocalServices : public PublisherServices {
public:
    enum class AdKind { Interstitial, Rewarded };
    // An advertisement asked for whose completion has not run yet.
    struct Ad {
        uint64_t id = 0;
        AdKind kind = AdKind::Interstitial;
        double openedAt = 0;    // real seconds since launch
        bool closing = false;   // closed; its completion runs at the next main-thread posts
        std::function<void(bool earned)> complete;
    };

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
    // Records "settings"; with showsSettings the panel is shown until CloseSettings.
    void ShowSettings() override;

    // The oldest advertisement not completed yet (the one an overlay shows), nullptr when none.
    const Ad* shownAd() const;
    // Real seconds until the shown advertisement closes by itself (0 when none, or closed by script).
    double shownAdSecondsLeft() const;
    // Closes the shown advertisement now (its completion runs at the next
    // main-thread posts): an interstitial simply closes, a rewarded one ends
    // with `earned`. False when there is none to close.
    bool CloseAd(bool earned);
    // Whether the settings panel is shown, and closing it.
    bool settingsShown() const { return settingsShown_; }
    void CloseSettings() { settingsShown_ = false; }
    // Runs as each advertisement's completion runs, before the game's callback.
    std::function<void(AdKind kind, bool earned)> onAdClosed;

    // Full path of the record file ("" when nothing is recorded).
    const std::string& recordPath() const { return recordPath_; }
    // Advertisements asked for whose completion has not run yet.
    int openAds() const { return static_cast<int>(ads_.size()); }
    const LocalServicesOptions& options() const { return options_; }

private:
    // Appends one line: time, frame and call first, then `args`' members.
    void Record(const char* call, const nlohmann::ordered_json& args = nlohmann::ordered_json::object());
    // Opens an advertisement; unless closed by script, it closes by itself
    // once it has been open for adSeconds real seconds, and never before the next frame.
    void Open(AdKind kind, std::function<void(bool)> complete);
    // Runs the completion of the advertisement `id` with `earned`, once (from the main-thread posts).
    void Finish(uint64_t id, bool earned);

    Engine& engine_;
    LocalServicesOptions options_;
    std::string recordPath_;
    std::ofstream record_;
    std::vector<Ad> ads_;
    uint64_t nextAd_ = 1;
    bool settingsShown_ = false;
    // Posted calls hold this; they do nothing once the services are gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace gr
