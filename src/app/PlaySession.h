#pragma once
// One play of the game, headless or in the window: everything the program
// sets up before the first frame, the frame step both modes share, and the
// summary at the end.
//
// Open: the input script is read and the log and journal destinations opened
// (so that a bad request is told before anything runs), the data folder is
// created when missing and locked (a folder another process plays on is
// refused), the settings store opened from <data>/progress.db, the services
// (if any) record to <data>/services.jsonl, the content registry is filled
// with the engine's and the game's classes, and the first scene named by the
// content's game.json ({"firstScene": "Loading"}; "Loading" without the file)
// is loaded at the starting screen size.
//
// Where the play starts: with `level` the saved level number is set to it
// first. With `scene` the play skips the loading scene and its scene table:
// that gameplay scene loads directly (with `entry`, the saved level number is
// set to the one that plays that entry of its levels, baseLevelNumber +
// entry), and a scene chooser whose table has that one scene brings every
// attempt back to it.
//
// With `watch`, every kWatchFrames frames the content folder is looked at; when
// a file changed and the content still validates, the running scene reloads
// from the files as they are now (templates and assets read afresh; the saved
// progress stays), and the error stream and the log tell which files changed.
// Content that no longer validates leaves the running scene as it is:
// watchProblem() and the error stream tell what is wrong.
//
// Step: the script's due actions, the bot, the pointer on the buttons, then
// one engine frame of exactly 1/fps real seconds. The window calls it at the
// same fixed step, paced by the wall clock; drawing happens inside the frame
// and changes nothing, so both modes play the same game for the same options
// and input.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/DataFolderLock.h"
#include "app/InputScript.h"
#include "app/JournalLines.h"
#include "app/LogSinks.h"
#include "app/Summary.h"
#include "app/UntilWatch.h"
#include "platform/content/Registry.h"
#include "platform/core/Math.h"
#include "platform/ui/UiInput.h"

namespace gr {

class Button;
class ContentLoader;
class ContentWatch;
class Engine;
class LocalServices;
class Scene;

struct PlayOptions {
    uint64_t seed = 1;                 // seeds the engine's random source
    double fps = 60;                   // frames per real second
    std::string contentDir;            // the content folder
    std::string dataDir;               // progress.db and services.jsonl
    std::string inputFile;             // input script, "" for none
    bool bot = false;                  // the bot plays
    double maxSeconds = 600;           // real seconds of game clock before stopping
    std::vector<UntilEvent> until;     // stop at the first of these
    bool services = true;              // local publisher services, or none
    bool rewardedEarned = true;        // rewarded advertisements pay out
    std::vector<std::string> samples;  // A/B samples the player is in
    double adSeconds = 0;              // real seconds an advertisement stays open
    std::string logDestination;        // a file, "-" for standard output, "" for no log
    LogSinks::Format logFormat = LogSinks::Format::Text;
    std::string journalFile;           // the journal as JSON lines (app/JournalLines.h), "" for none
    vec2 screenSize{1080, 1920};       // pixels the game starts with (a script may say otherwise)
    bool showsSettings = false;        // the settings panel stays shown until closed (the window)
    std::string recordFile;            // the play recorded as an input script, "" for none
    bool stopsOnLoadFailure = true;    // a scene that cannot be loaded ends the play (headless);
                                       // false: it goes on, showing loadFailure() (the window)
    std::string scene;                 // a gameplay scene played directly, "" for the first scene
    int entry = -1;                    // with `scene`: the entry of its levels to play, -1 for the saved level's
    int level = -1;                    // the saved level number to start from, -1 for the saved one
    bool watch = false;                // reload the running scene when a content file changes
};

class PlaySession {
public:
    // With `watch`, the content folder is looked at every this many frames.
    static constexpr int kWatchFrames = 30;

    PlaySession(PlayOptions options, std::ostream& err);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Sets everything up and loads the first scene. Returns 0, or the exit
    // code with the reason told on the error stream: 1 when the first scene
    // (or the data folder) cannot be had or another process plays on the data
    // folder, 2 for a bad input script, log or journal destination. `beforeLoad` runs once the engine exists, before the first
    // scene loads (the window hooks its drawing there).
    int Open(const std::function<void(Engine&)>& beforeLoad = {});

    // Whether the play is over: an until event happened, the time ran out,
    // the player quit (a quit action, or Quit()), or a scene the game asked for
    // could not be loaded (unless the options say to go on).
    bool Done() const;
    // One frame: a stop signal (app/StopSignals.h) or a quit action of the
    // script ends the play here; else the script's due actions, the
    // live actions handed in since the last frame, the bot, the pointer on the
    // buttons, then the engine's frame.
    void Step();
    // Hands in an action the player did now (the window): it applies before the next frame.
    void Live(const InputAction& action);
    // The player ended the play (closed the window, Escape, a signal): the
    // play is over before the next frame.
    void Quit();
    // Commits the store, writes the recording (if asked for) and prints the
    // summary; returns 0, or 1 when a scene the game asked for could not be loaded.
    int Finish(std::ostream& out);
    // What kept the game from the scene it asked for ("the scene \"Meadow\" could not be
    // loaded: ..."), told on the error stream when it happened; "" while every load worked.
    // The game stays on the scene it had (the loading screen at launch): the window shows
    // this on an error screen.
    const std::string& loadFailure() const { return loadFailure_; }
    // From now on a scene that cannot be loaded ends the play, as it does headless (a window
    // that stopped drawing); one that already failed ends it before the next frame.
    void StopOnLoadFailure() { options_.stopsOnLoadFailure = true; }
    // With `watch`: what is wrong with the content since a file changed (its problems, one per
    // line, after the files that changed), "" while it validates. The running scene stays.
    const std::string& watchProblem() const { return watchProblem_; }

    // Real seconds of the next frame's end: the time stamp of actions applied now.
    double nextFrameTime() const;
    double frameSeconds() const { return 1.0 / options_.fps; }
    // Every action applied to the game so far, in order, stamped with the real
    // time of the frame it applied to: the screen the play started on, the
    // script's and the player's actions and the advertisements closing (kept
    // when a recording was asked for).
    const std::vector<InputAction>& recording() const { return recording_; }

    // The button the pointer went down on, while it exists (drawn pressed).
    const Button* pressedButton() const { return ui_.pressed(); }
    Engine& engine() { return *engine_; }
    LocalServices* services() { return services_.get(); }
    const PlayOptions& options() const { return options_; }

private:
    void Detach();
    // Sets up a play of `options_.scene` without the loading scene; 0, or the exit code.
    int PlaySceneDirectly(std::string& firstScene);
    // Looks at the content folder and reloads the running scene when a file changed.
    void Rewatch();
    bool stoppedByFailure() const { return options_.stopsOnLoadFailure && !loadFailure_.empty(); }
    // Says on the error stream when saves start failing (once each time they do).
    void TellSaveError();

    PlayOptions options_;
    std::ostream& err_;
    InputScript script_;
    bool scripted_ = false;
    std::vector<InputAction> live_;
    bool recorded_ = false;
    std::vector<InputAction> recording_;
    // Declared before the engine, which may still use them while it shuts
    // down: its log sinks, and the registry for clones.
    LogSinks logOut_;
    JournalLines journalOut_;
    DataFolderLock lock_;
    bool openingData_ = true;
    std::string toldSaveError_;
    Registry registry_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<LocalServices> services_;
    std::unique_ptr<ContentLoader> loader_;
    std::unique_ptr<ContentLoader> retired_;  // the loader of the scene a reload replaces
    std::unique_ptr<ContentWatch> watch_;
    int framesSinceLook_ = 0;
    std::string watchProblem_;
    Summary summary_;
    UntilWatch until_;
    Bot bot_;
    UiInput ui_;
    bool quit_ = false;
    std::string loadFailure_;
};

}  // namespace gr
