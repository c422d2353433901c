/*
 * Carries one play of the game from a checked request to a printed summary, for the headless run
 * and the window alike. Open has to succeed first, since Step, Done and Finish use the engine it
 * makes. Step then repeats until Done, and Finish commits the store, saves the recording and
 * reports. Input reaches the game ahead of the engine's frame; what the frame left in the journal
 * goes to the journal file and the until watch after it. The engine holds hooks into this object,
 * which Detach clears.
 */
#include "app/PlaySession.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/ContentWatch.h"
#include "app/HeadlessRunner.h"
#include "app/StopSignals.h"
#include "app/StoreCommand.h"
#include "app/ValidateCommand.h"
#include "flow/GameClasses.h"
#include "flow/Gamemanager.h"
#include "flow/SavedProgress.h"
#include "flow/SceneLoader.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/services/LocalServices.h"

namespace gr {

namespace fs = std::filesystem;

namespace {
// Clock values are sums of frame steps; allow for their rounding.
constexpr double kEpsilon = 1e-9;
}  // namespace

PlaySession::PlaySession(PlayOptions options, std::ostream& err)
    : options_(std::move(options)), err_(err), until_(options_.until) {}

PlaySession::~PlaySession() { Detach(); }

// Members are destroyed in reverse order of declaration, so services_, loader_ and summary_ go
// while engine_ is still alive; with the hooks cleared the engine cannot call into them. The
// engine itself stays, so a second call, from the destructor after Finish, just clears again.
void PlaySession::Detach() {
    // What is declared after the engine goes before it: the engine lets go of it first.
    if (!engine_) return;
    engine_->SetServices(nullptr);
    engine_->SetSceneBuilder({});
    engine_->onSceneLoaded = {};
    engine_->onSceneLeaving = {};
    engine_->onSceneLoadFailed = {};
    engine_->draw = {};
}

// Bad requests give 2, and a data folder, lock or content that cannot be had gives 1; a directly
// played scene brings its own code. Once the engine's hooks are set, each failing path calls
// Detach before it returns.
int PlaySession::Open(const std::function<void(Engine&)>& beforeLoad) {
    // Everything that can be wrong with the request is told before the run starts.
    scripted_ = !options_.inputFile.empty();
    if (scripted_) {
        std::string error = script_.Load(options_.inputFile);
        if (!error.empty()) {
            err_ << "gaterun: " << error << '\n';
            return 2;
        }
    }
    if (!options_.logDestination.empty()) {
        std::string error = logOut_.Open(options_.logDestination, options_.logFormat);
        if (!error.empty()) {
            err_ << "gaterun: " << error << '\n';
            return 2;
        }
    }
    if (!options_.journalFile.empty()) {
        std::string error = journalOut_.Open(options_.journalFile);
        if (!error.empty()) {
            err_ << "gaterun: " << error << '\n';
            return 2;
        }
    }
    recorded_ = !options_.recordFile.empty();
    if (recorded_) {
        // Append mode shows that the file can be written without emptying a recording already
        // there; a missing file is created. The actions stay in recording_ until Finish saves
        // them.
        std::ofstream probe(options_.recordFile, std::ios::binary | std::ios::app);
        if (!probe) {
            err_ << "gaterun: cannot write the recording \"" << options_.recordFile << "\"\n";
            return 2;
        }
    }
    std::error_code ec;
    fs::create_directories(options_.dataDir, ec);
    if (ec || !fs::is_directory(options_.dataDir, ec)) {
        err_ << "gaterun: cannot create the data folder \"" << options_.dataDir << "\""
             << (ec ? ": " + ec.message() : "") << '\n';
        return 1;
    }
    // One process at a time plays on a data folder.
    if (!lock_.Take(options_.dataDir, err_)) return 1;
    std::string firstScene, error;
    if (!HeadlessRunner::FirstScene(options_.contentDir, firstScene, error)) {
        err_ << "gaterun: " << error << '\n';
        return 1;
    }

    RegisterGameClasses(registry_);
    EngineConfig config;
    config.seed = options_.seed;
    config.screenSize = options_.screenSize;
    script_.StartingScreen(config.screenSize);
    engine_ = std::make_unique<Engine>(config);
    Engine& engine = *engine_;
    // A long run would pile up every line; the sinks see them as they come.
    engine.log().SetKeepLines(false);
    if (!options_.logDestination.empty()) logOut_.Attach(engine.log());
    // What goes wrong with the data folder (a damaged store, an unwritable record) is told
    // on the error stream too.
    engine.log().AddSink([this](const LogLine& line) {
        // openingData_ starts out true and turns false once the store and the services are set up,
        // so warnings from the play itself are not echoed here.
        if (openingData_ && line.kind == LogLine::Kind::Warning) err_ << "gaterun: warning: " << line.text << '\n';
    });

    engine.store().Open(StoreCommand::StorePath(options_.dataDir));
    if (options_.level >= 0) SavedProgress(engine).StartAt(options_.level);
    // A store that cannot be written from the start has said so already.
    toldSaveError_ = engine.store().saveError();
    if (options_.services) {
        LocalServicesOptions so;
        so.rewardedEarned = options_.rewardedEarned;
        so.samples = options_.samples;
        so.adSeconds = options_.adSeconds;
        so.adsClosedByScript = script_.closesAds();
        so.showsSettings = options_.showsSettings;
        services_ = std::make_unique<LocalServices>(engine, options_.dataDir, so);
        engine.SetServices(services_.get());
        script_.SetServices(services_.get());
        // An advertisement that closed by itself or by the player's tap is part of the play;
        // one closed by the script is recorded as the script's action.
        if (recorded_ && !so.adsClosedByScript)
            services_->onAdClosed = [this](LocalServices::AdKind kind, bool earned) {
                InputAction a;
                a.t = engine_->clock().realtimeSinceStartup();
                a.kind = InputAction::Kind::Ad;
                a.name = kind == LocalServices::AdKind::Interstitial ? "closed" : (earned ? "earned" : "declined");
                recording_.push_back(a);
            };
    }
    openingData_ = false;
    if (recorded_) {
        InputAction screen;
        screen.kind = InputAction::Kind::Screen;
        screen.pos = engine.screenSize();
        recording_.push_back(screen);
        script_.SetOnApplied([this](const InputAction& action) {
            recording_.push_back(action);
            recording_.back().t = nextFrameTime();
        });
    }

    loader_ = std::make_unique<ContentLoader>(engine, registry_, options_.contentDir);
    engine.SetRegistry(&registry_);
    engine.SetSceneBuilder(loader_->Builder());
    engine.onSceneLeaving = [this](Scene&) { summary_.SceneLeaving(*engine_); };
    // A loader retired by Rewatch can go now, because the scene it built has been replaced. The
    // until watch is also told whether the new scene holds a Gamemanager.
    engine.onSceneLoaded = [this](const std::string& name) {
        retired_.reset();
        summary_.SceneLoaded(*engine_, name);
        until_.SceneLoaded(HeadlessRunner::SceneHolds(engine_->activeScene(), "Gamemanager"), engine_->journal());
        if (options_.bot) bot_.SceneLoaded(*engine_);
    };
    // loadFailure_ is not cleared by a later load that works, so Finish returns 1 even when the
    // options let the play go on.
    engine.onSceneLoadFailed = [this](const std::string& name, const std::string& why) {
        loadFailure_ = "the scene \"" + name + "\" could not be loaded: " + why;
        err_ << "gaterun: " << loadFailure_ << '\n';
    };
    if (!options_.scene.empty())
        if (int code = PlaySceneDirectly(firstScene); code != 0) {
            Detach();
            return code;
        }
    if (options_.watch) watch_ = std::make_unique<ContentWatch>(options_.contentDir);
    if (beforeLoad) beforeLoad(engine);

    error = engine.LoadSceneNow(firstScene);
    if (!error.empty()) {
        err_ << "gaterun: the first scene \"" << firstScene << "\" could not be loaded: " << error << '\n';
        Detach();
        return 1;
    }
    return 0;
}

// Makes sure options_.scene is a gameplay scene, turns the entry into a saved level number and
// hands the scene's name back through firstScene. With baseLevelNumber 10 and three levels, entry
// 2 saves level 12 and entry 3 is refused. Entry -1 leaves the saved number alone. Needs loader_
// and the opened store.
int PlaySession::PlaySceneDirectly(std::string& firstScene) {
    Engine& engine = *engine_;
    const std::string& name = options_.scene;
    // The scene is built once, not live, to see its levels.
    int base = 0;
    size_t count = 0;
    {
        Scene look(engine, name);
        const std::string error = loader_->BuildScene(name, look);
        if (!error.empty()) {
            err_ << "gaterun: the scene \"" << name << "\" could not be loaded: " << error << '\n';
            return 1;
        }
        const Gamemanager* gm = look.FindComponent<Gamemanager>(true);
        if (!gm) {
            err_ << "gaterun: --scene " << name << ": the scene holds no game controller (Gamemanager); "
                 << "give a gameplay scene\n";
            return 2;
        }
        base = gm->baseLevelNumber;
        count = gm->levels.size();
    }
    if (options_.entry >= 0) {
        if (static_cast<size_t>(options_.entry) >= count) {
            err_ << "gaterun: --entry " << options_.entry << ": " << name << " has " << count << " levels (entries 0 to "
                 << static_cast<long long>(count) - 1 << ")\n";
            return 2;
        }
        // Added as long long, so the sum cannot overflow before the range test: base 2147483647
        // with entry 1 gives 2147483648 and is refused, as is base -1 with entry 0.
        const long long level = static_cast<long long>(base) + options_.entry;
        if (level < 0 || level > INT_MAX) {
            err_ << "gaterun: --entry " << options_.entry << ": " << name << "'s baseLevelNumber " << base
                 << " puts it at no level number\n";
            return 2;
        }
        SavedProgress(engine).StartAt(static_cast<int>(level));
    }
    // The scene chooser of this play: its table has the one scene, so every attempt comes back to it.
    SceneObject* chooser = engine.CreateObject("SceneLoader");
    chooser->AddComponent<SceneLoader>()->loadingData = {LoadingSceneData{INT_MAX, name}};
    firstScene = name;
    return 0;
}

// Works in a fixed order: collect the changes, validate the whole content, take over the scene
// table, swap the loader, ask for the scene. A problem in the content returns before the loader is
// swapped, so the running scene keeps its own.
void PlaySession::Rewatch() {
    std::vector<std::string> changed = watch_->Changes();
    if (changed.empty()) return;
    Engine& engine = *engine_;
    std::string files;
    for (const std::string& f : changed) files += (files.empty() ? "" : ", ") + f;
    const std::string scene = engine.activeScene().name();
    const std::vector<std::string> problems = ValidateCommand::Problems(options_.contentDir);
    if (!problems.empty()) {
        watchProblem_ = files + " changed, and the content has problems; " + scene + " keeps running:";
        for (const std::string& p : problems) watchProblem_ += "\n  " + p;
        err_ << "gaterun: watch: " << watchProblem_ << '\n';
        engine.log().Warning("watch: " + watchProblem_);
        return;
    }
    watchProblem_.clear();
    // Templates and assets are read afresh by a loader of their own; the old one stays
    // until the scene it built is gone.
    auto fresh = std::make_unique<ContentLoader>(engine, registry_, options_.contentDir);
    // The scene table lives in the first scene, loaded once: a changed table is taken over now.
    std::string first, error;
    // A directly played scene keeps its one-row table, hence the test that options_.scene is
    // empty. Otherwise the table is replaced only if the first scene's file is among the changes,
    // for example scenes/Loading.json for Loading. It comes from a throwaway build; if that fails,
    // the old table stays.
    SceneLoader* chooser = SceneLoader::instance.get();
    if (chooser && options_.scene.empty() && HeadlessRunner::FirstScene(options_.contentDir, first, error) &&
        std::find(changed.begin(), changed.end(), "scenes/" + first + ".json") != changed.end()) {
        Scene look(engine, first);
        if (fresh->BuildScene(first, look).empty())
            if (const SceneLoader* table = look.FindComponent<SceneLoader>(true)) chooser->loadingData = table->loadingData;
    }
    engine.SetSceneBuilder(fresh->Builder());
    retired_ = std::move(loader_);
    loader_ = std::move(fresh);
    engine.LoadScene(scene);
    const std::string told = files + " changed; " + scene + " reloads, the saved progress stays";
    err_ << "gaterun: watch: " << told << '\n';
    engine.log().Info("watch: " + told);
}

// With a clock of 0.1 s at 60 fps this is about 0.1167 s: an action is stamped with the end of the
// frame it applies to, not with the moment it came in.
double PlaySession::nextFrameTime() const { return engine_->clock().realtimeSinceStartup() + frameSeconds(); }

// The epsilon matters at the time limit: ten steps of 0.1 s add up in doubles to
// 0.9999999999999999, and a plain comparison with a limit of 1 would let an eleventh frame run.
bool PlaySession::Done() const {
    return quit_ || until_.hit() || stoppedByFailure() ||
           engine_->clock().realtimeSinceStartup() + kEpsilon >= options_.maxSeconds;
}

void PlaySession::Live(const InputAction& action) {
    live_.push_back(action);
    live_.back().t = nextFrameTime();
}

// A stop signal or the script's quit returns before the engine's frame, so waiting live actions
// are neither performed nor recorded and the clock does not move.
void PlaySession::Step() {
    Engine& engine = *engine_;
    // SIGINT or SIGTERM: the play ends before this frame.
    if (StopSignals::raised()) {
        Quit();
        return;
    }
    if (scripted_) {
        script_.Apply(engine, nextFrameTime());
        // Sets the flag directly, because Quit would also append a quit action of its own to the
        // recording.
        if (script_.quitDue()) {
            quit_ = true;
            return;
        }
    }
    for (const InputAction& action : live_) {
        InputScript::Perform(engine, services_.get(), action);
        if (recorded_) recording_.push_back(action);
    }
    live_.clear();
    if (options_.bot) bot_.Step(engine);
    ui_.Process(engine);
    engine.Frame(frameSeconds());
    TellSaveError();
    // Both readers have to see the frame's entries before the drop below, which goes by the one
    // further behind: with the journal file at 40 and the until watch at 37, entries from 37 on
    // are kept.
    journalOut_.Write(engine.journal());
    until_.Check(engine.journal());
    // The summary and the bot read counts; what both readers of entries have seen goes.
    engine.journal().DropBefore(std::min(journalOut_.seen(), until_.seen()));
    if (watch_ && ++framesSinceLook_ >= kWatchFrames) {
        framesSinceLook_ = 0;
        Rewatch();
    }
}

// Speaks up only when the store's error text differs from the last one seen, so a lasting failure
// is not repeated every frame. An emptied text is remembered in silence, which lets the same
// failure be told again if it comes back.
void PlaySession::TellSaveError() {
    const std::string& now = engine_->store().saveError();
    if (now == toldSaveError_) return;
    toldSaveError_ = now;
    if (!now.empty()) err_ << "gaterun: warning: progress is not being saved: " << now << '\n';
}

// A second call returns early, so this adds at most one quit action to the recording.
void PlaySession::Quit() {
    if (quit_) return;
    quit_ = true;
    if (!recorded_) return;
    InputAction a;
    a.t = nextFrameTime();
    a.kind = InputAction::Kind::Quit;
    recording_.push_back(a);
}

// The commit comes before the summary reads the store, and Detach after it. A recording that
// cannot be saved is told but leaves the exit code alone.
int PlaySession::Finish(std::ostream& out) {
    // The reasons can overlap and the first match wins: a play that reached its until event and
    // was also quit reports the event. max-seconds is what remains when nothing else ended the
    // play.
    summary_.SetStoppedBy(until_.hit()        ? "until:" + until_.hit()->text
                          : quit_             ? "quit"
                          : stoppedByFailure() ? "scene-load-failed"
                                               : "max-seconds",
                          until_.hitAtSceneLoad());
    // After the last commit the store's keys are what the file holds (saved tells).
    engine_->store().Commit();
    TellSaveError();
    if (recorded_) {
        std::string error = InputScript::Save(options_.recordFile, recording_);
        if (!error.empty()) err_ << "gaterun: " << error << '\n';
    }
    nlohmann::ordered_json result = summary_.Build(*engine_, engine_->store());
    out << result.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out.flush();
    Detach();
    return loadFailure_.empty() ? 0 : 1;
}

}  // namespace gr
