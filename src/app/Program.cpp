/*
 * Turns the command line into one run: a play of the game by default, or a validate, store, edit,
 * balance or campaign command. The options declared here are bound by reference to locals of Run,
 * so parsing fills those locals, and the code after it converts texts, settles defaults and picks
 * the command. A play tries the window first unless --headless is given, and goes on headless when
 * no window can be had. The smaller functions find the content and data folders from the
 * environment and the program's place.
 */
#include "app/Program.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "app/BalanceCommand.h"
#include "app/CampaignCommand.h"
#include "app/EditCommand.h"
#include "app/HeadlessRunner.h"
#include "app/StopSignals.h"
#include "app/StoreCommand.h"
#include "app/ValidateCommand.h"
#include "app/Window.h"
#include "app/WindowRunner.h"

namespace gr {

namespace fs = std::filesystem;

namespace {

// Numbers of seconds and frames: "nan" and "inf" read as numbers but would run forever.
const CLI::Validator kFinite(
    [](std::string& text) {
        // Refuses what strtod reads as infinite or not a number, \"1e999\" included, since it
        // overflows to infinity. Text that is no number at all leaves end at the start and passes
        // here; the option's own conversion reports it.
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        return end != text.c_str() && !std::isfinite(v) ? std::string("expected a finite number, got ") + text
                                                         : std::string();
    },
    "FINITE");

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The data folder asked for, or the per-user one; "" (with a message) when there is none.
bool ResolveDataDir(std::string& dir, std::ostream& err) {
    if (!dir.empty()) return true;
    dir = Program::DefaultDataDir();
    if (!dir.empty()) return true;
    err << "gaterun: no data folder: give --data DIR, or set XDG_DATA_HOME or HOME\n";
    return false;
}

// Reads "WxH" (each 1 to 16384 pixels).
bool ParseSize(const std::string& text, vec2& size) {
    // Both halves must be used up to the last character: "540x960" gives 540 and 960, while
    // "540x960px" fails because ph stops before end. A number too large for an int fails through
    // its error code. size is written only on success.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    const char* end = text.data() + text.size();
    auto [pw, ew] = std::from_chars(text.data(), text.data() + x, w);
    auto [ph, eh] = std::from_chars(text.data() + x + 1, end, h);
    if (ew != std::errc() || eh != std::errc() || pw != text.data() + x || ph != end) return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    size = vec2(static_cast<float>(w), static_cast<float>(h));
    return true;
}

}  // namespace

std::string Program::DefaultContentDir() {
    std::string fromEnv = Env("GR_CONTENT");
    if (!fromEnv.empty()) return fromEnv;
    // Where the running program is; beside the working folder when that cannot be read.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, a made-up program path in the working folder is passed
    // instead. ContentBeside looks only at the folder around it, so no file named gaterun has to
    // exist there.
    return ContentBeside(ec ? fs::current_path(ec) / "gaterun" : exe).string();
}

// For /usr/bin/gaterun this tries /usr/share/gaterun/content, then /usr/bin/content. When neither
// is a folder the first is returned all the same, so the caller must expect a path that does not
// exist.
fs::path Program::ContentBeside(const fs::path& exe) {
    const fs::path dir = fs::absolute(exe).parent_path();
    const fs::path installed = dir.parent_path() / "share" / "gaterun" / "content";
    std::error_code ec;
    if (fs::is_directory(installed, ec)) return installed;
    if (fs::is_directory(dir / "content", ec)) return dir / "content";
    return installed;
}

// The default is stored in dir before parsing and stays unless --content replaces it. CLI11 keeps
// a reference to dir, which must therefore live until the parse is done.
void Program::AddContentOption(CLI::App& command, std::string& dir, const std::string& help) {
    dir = DefaultContentDir();
    command.add_option("--content", dir, help + " (default $GR_CONTENT, else the one beside the program)")
        ->type_name("DIR");
}

// With XDG_DATA_HOME unset and HOME at /home/player the result is
// /home/player/.local/share/gaterun. Nothing is created here, and ResolveDataDir turns an empty
// result into an error.
std::string Program::DefaultDataDir() {
    std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty()) return (fs::path(xdg) / "gaterun").string();
    std::string home = Env("HOME");
    if (!home.empty()) return (fs::path(home) / ".local" / "share" / "gaterun").string();
    return "";
}

int Program::Run(int argc, const char* const* argv) {
    CLI::App app{"gaterun: a 3D runner. Without a command it plays the game.", "gaterun"};
    // No command means play, and two at once are refused, so at most one of the command tests
    // after the parse is true.
    app.require_subcommand(0, 1);

    // Play (the default command).
    PlayOptions play;
    bool headless = false;
    std::string services = "local", rewarded = "earned", logFormat = "text";
    std::vector<std::string> until;
    app.add_flag("--headless", headless, "Play without a window (also whenever no display is available)");
    app.add_option("--seed", play.seed, "Seed of the game's random source")->capture_default_str();
    // The bounds also keep PlaySession's step of 1.0 / fps usable: 1 to 10000 frames per second
    // give steps from 1 s down to 0.0001 s.
    app.add_option("--fps", play.fps, "Frames per second; each frame is exactly 1/F real seconds")
        ->check(kFinite)
        ->check(CLI::Range(1.0, 10000.0))
        ->capture_default_str();
    AddContentOption(app, play.contentDir, "Content folder");
    app.add_option("--data", play.dataDir,
                   "Data folder for progress.db and services.jsonl (default $XDG_DATA_HOME/gaterun or "
                   "~/.local/share/gaterun; created if missing)");
    app.add_option("--input", play.inputFile, "Input script: a JSON list of timed actions")
        ->check(CLI::ExistingFile);
    app.add_flag("--bot", play.bot, "Let the bot play");
    CLI::Option* scene = app.add_option(
        "--scene", play.scene, "Play this gameplay scene directly, without the loading scene and its scene table");
    CLI::Option* entry =
        app.add_option("--entry", play.entry,
                       "With --scene: the entry of its levels to play (default: the one the saved level picks)")
            ->check(CLI::Range(0, INT_MAX))
            ->needs(scene);
    CLI::Option* level =
        app.add_option("--level", play.level, "Start from this saved level number (written to the data folder)")
            ->check(CLI::Range(0, INT_MAX));
    // Both options write the saved level number, --level first and --entry after it, so given
    // together the first would be lost.
    entry->excludes(level);
    app.add_flag("--watch", play.watch,
                 "Reload the running scene when a content file changes, keeping the saved progress (headless, "
                 "frames then follow the wall clock)");
    app.add_option("--max-seconds", play.maxSeconds, "Stop after this many real seconds of game clock")
        ->check(kFinite)
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    // allow_extra_args(false) gives each --until one value; a vector option would otherwise also
    // take the plain words that follow. The validator parses into a scratch event just to accept
    // or refuse the text; the events themselves are made after the parse.
    app.add_option("--until", until,
                   "Stop when this happens: win, loss, reward, scene-load, scene-load:N (repeatable)")
        ->allow_extra_args(false)
        ->check(CLI::Validator(
            [](std::string& text) {
                UntilEvent e;
                return UntilEvent::Parse(text, e) ? std::string() : std::string(UntilEvent::kExpected);
            },
            "EVENT"));
    app.add_option("--services", services, "Publisher services: local or none")
        ->check(CLI::IsMember({"local", "none"}))
        ->capture_default_str();
    app.add_option("--rewarded", rewarded, "Outcome of rewarded advertisements: earned or declined")
        ->check(CLI::IsMember({"earned", "declined"}))
        ->capture_default_str();
    app.add_option("--sample", play.samples, "An A/B sample the player belongs to (repeatable)")
        ->allow_extra_args(false);
    // The pointer is kept for its count(): 0 is a value that may be asked for, so the number alone
    // cannot tell whether the window's default of 2 applies.
    CLI::Option* adSeconds =
        app.add_option("--ad-seconds", play.adSeconds,
                       "Real seconds until an advertisement closes (default 2 in the window, 0 headless)")
            ->check(kFinite)
            ->check(CLI::NonNegativeNumber);
    std::string sizeText;
    app.add_option("--size", sizeText, "Screen size WxH in pixels (default 540x960 in the window, 1080x1920 headless)")
        ->check(CLI::Validator(
            [](std::string& text) {
                vec2 size;
                return ParseSize(text, size) ? std::string() : "expected WxH, each 1 to 16384 pixels";
            },
            "WxH"));
    app.add_option("--record", play.recordFile,
                   "Write what was played (taps, drags, keys, the screen, the advertisements closing) as an input "
                   "script that --input replays");
    WindowOptions window;
    app.add_option("--speed", window.speed,
                   "In the window: game seconds per wall-clock second (0: as fast as frames can be drawn)")
        ->check(kFinite)
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--screenshot", window.screenshotFiles,
                   "In the window: PNG file for the pictures of --screenshot-at (one per instant, or one numbered)")
        ->allow_extra_args(false);
    app.add_option("--screenshot-at", window.screenshotAt,
                   "In the window: write a picture at this many real seconds since launch (repeatable)")
        ->check(kFinite)
        ->check(CLI::NonNegativeNumber)
        ->allow_extra_args(false);
    app.add_option("--log", play.logDestination, "Write the engine log to a file, or - for standard output");
    app.add_option("--journal", play.journalFile,
                   "Write what the run did (wins, losses, gems credited and spent) to a file as JSON lines, each "
                   "frame's once its saves are committed");
    app.add_option("--log-format", logFormat, "Log lines as text or jsonl")
        ->check(CLI::IsMember({"text", "jsonl"}))
        ->capture_default_str();

    // validate
    CLI::App* validate = app.add_subcommand("validate", "Check the content; one line per problem");
    std::string validateContent;
    AddContentOption(*validate, validateContent, "Content folder");

    // store
    CLI::App* store = app.add_subcommand("store", "Read and write the saved progress");
    store->require_subcommand(1);
    StoreRequest request;
    store->add_option("--data", request.dataDir, "Data folder (default as for playing)");
    CLI::App* dump = store->add_subcommand("dump", "Print every key as JSON");
    CLI::App* get = store->add_subcommand("get", "Print a key's value (exit 1 when absent)");
    // get and set bind KEY to the same field, which works because store takes exactly one action
    // per call.
    get->add_option("KEY", request.key, "The key")->required();
    CLI::App* set = store->add_subcommand("set", "Write a key and save");
    set->add_option("KEY", request.key, "The key")->required();
    set->add_option("VALUE", request.value, "The value: an integer when it reads as one")->required();
    bool forceInt = false, forceText = false;
    CLI::Option* asInt = set->add_flag("--int", forceInt, "Store the value as an integer (an error if it is not one)");
    CLI::Option* asText =
        set->add_flag("--text", forceText, "Store the value as a text, even if it reads as an integer");
    asInt->excludes(asText);
    // Lets an option of store follow the action: in "store get KEY --data DIR" the action does not
    // know --data and passes it up to store.
    for (CLI::App* sub : {dump, get, set}) sub->fallthrough();

    // edit
    EditRequest editRequest;
    CLI::App* edit = EditCommand::Add(app, editRequest);

    // balance, campaign
    BalanceRequest balanceRequest;
    CLI::App* balance = BalanceCommand::Add(app, balanceRequest);
    CampaignRequest campaignRequest;
    CLI::App* campaign = CampaignCommand::Add(app, campaignRequest);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help text or the error. A request for help also arrives as a
        // ParseError, with code 0, and stays 0; CLI11's various other codes all become 2.
        int code = app.exit(e, out_, err_);
        return code == 0 ? 0 : 2;
    }

    if (validate->parsed()) return ValidateCommand::Run(validateContent, out_);
    if (edit->parsed()) return EditCommand::Run(editRequest, out_, err_);
    if (balance->parsed()) return BalanceCommand::Run(balanceRequest, out_, err_);
    if (campaign->parsed()) return CampaignCommand::Run(campaignRequest, out_, err_);

    if (store->parsed()) {
        if (!ResolveDataDir(request.dataDir, err_)) return 2;
        if (dump->parsed()) request.action = StoreRequest::Action::Dump;
        if (get->parsed()) request.action = StoreRequest::Action::Get;
        if (set->parsed()) {
            request.action = StoreRequest::Action::Set;
            request.kind = forceInt ? StoreRequest::Kind::Int
                                    : (forceText ? StoreRequest::Kind::Text : StoreRequest::Kind::Auto);
        }
        return StoreCommand::Run(request, out_, err_);
    }

    // Play: in a window where a display exists unless --headless, else headless.
    if (!ResolveDataDir(play.dataDir, err_)) return 2;
    // With three instants, no file, one file or three files pass, and two are refused because they
    // could not be matched to the instants.
    if (!window.screenshotFiles.empty() && window.screenshotFiles.size() != 1 &&
        window.screenshotFiles.size() != window.screenshotAt.size()) {
        err_ << "gaterun: --screenshot names one file, or one per --screenshot-at\n";
        return 2;
    }
    if (!std::is_sorted(window.screenshotAt.begin(), window.screenshotAt.end())) {
        err_ << "gaterun: give the --screenshot-at instants in ascending order\n";
        return 2;
    }
    play.services = services == "local";
    play.rewardedEarned = rewarded == "earned";
    // The results of ParseFormat here and UntilEvent::Parse below are not tested, because the
    // checks on the options have already refused any text these cannot read.
    LogSinks::ParseFormat(logFormat, play.logFormat);
    for (const std::string& text : until) {
        UntilEvent e;
        UntilEvent::Parse(text, e);
        play.until.push_back(e);
    }
    // SIGINT and SIGTERM end the play with its summary.
    const StopSignals stopSignals;
    vec2 size;
    // Without --size the text has no x, so sized is false and window.size or play.screenSize keeps
    // its default.
    const bool sized = ParseSize(sizeText, size);
    if (!headless) {
        // The window's settings go into a copy, so a fallback to headless still finds play as it
        // was given, without the window's 2 second advertisements.
        PlayOptions inWindow = play;
        if (adSeconds->count() == 0) inWindow.adSeconds = 2;
        if (sized) window.size = size;
        std::string noWindow;
        // A code of 0 or more is the exit code of a play that ran in the window. A negative one
        // means there was no window, with the reason in noWindow, and the headless play below
        // takes over.
        const int code = WindowRunner::Run(inWindow, window, out_, err_, noWindow);
        if (code >= 0) return code;
        err_ << "gaterun: " << noWindow << "; playing headless\n";
    }
    // The same --size lands in a different place here: a headless play takes it as screenSize, the
    // window as window.size.
    if (sized) play.screenSize = size;
    if (!window.screenshotAt.empty())
        err_ << "gaterun: a headless play draws nothing; --screenshot-at writes no picture\n";
    return HeadlessRunner::Run(play, out_, err_);
}

}  // namespace gr
