/*
 * Gives the fuzz targets their folders on disk and a game loaded from them. Folder copies are made
 * once per process and then reused, so a target overwrites its one input file for each run, while
 * a LoadedGame is built anew over the same folder. PlayThrough instead drives a whole PlaySession.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <system_error>

#include "flow/GameClasses.h"

namespace gr::fuzz {

namespace fs = std::filesystem;

namespace {

// Returns its argument so that the classes are registered inside the initializer list, before the
// loader is constructed with the registry.
Registry& Registered(Registry& registry) {
    RegisterGameClasses(registry);
    return registry;
}

void RemoveWorkFolder() {
    std::error_code ec;
    fs::remove_all(WorkFolder(), ec);
}

fs::path CopyInWorkFolder(const fs::path& from, const char* name) {
    fs::path to = WorkFolder() / name;
    CopyFolder(from, to);
    return to;
}

}  // namespace

fs::path ShippedContent() { return fs::path(GR_SOURCE_DIR) / "content"; }
fs::path FixtureContent() { return fs::path(GR_SOURCE_DIR) / "tests" / "fixtures" / "program"; }

const fs::path& WorkFolder() {
    static const fs::path folder = [] {
        // The process id keeps fuzzers running side by side apart; the next line clears what an
        // earlier process with the same id may have left.
        fs::path f = fs::temp_directory_path() / ("gr-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(f);
        fs::create_directories(f);
        std::atexit(RemoveWorkFolder);
        return f;
    }();
    return folder;
}

const fs::path& ShippedCopy() {
    static const fs::path copy = CopyInWorkFolder(ShippedContent(), "content");
    return copy;
}

const fs::path& FixtureCopy() {
    static const fs::path copy = CopyInWorkFolder(FixtureContent(), "fixture");
    return copy;
}

void CopyFolder(const fs::path& from, const fs::path& to) {
    // libFuzzer's timer for slow inputs (SIGALRM) can interrupt a file copy: copy again then.
    for (int attempt = 1;; ++attempt) {
        // Each attempt starts from nothing, so a half-finished copy never mixes with the next.
        fs::remove_all(to);
        fs::create_directories(to.parent_path());
        std::error_code ec;
        fs::copy(from, to, fs::copy_options::recursive, ec);
        if (!ec) return;
        // Only an interruption is retried; the tenth one in a row, or any other error at once,
        // throws.
        if (ec != std::errc::interrupted || attempt == 10) throw fs::filesystem_error("cannot copy", from, to, ec);
    }
}

void WriteInput(const fs::path& file, const uint8_t* data, size_t size) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

LoadedGame::LoadedGame(const fs::path& content) : loader_(engine_, Registered(registry_), content.string()) {
    engine_.store().OpenInMemory();
    engine_.log().SetKeepLines(false);
    engine_.SetRegistry(&registry_);
    engine_.SetSceneBuilder(loader_.Builder());
}

LoadedGame::~LoadedGame() {
    // The scene's objects go while the loader and the registry are still there.
    engine_.NewScene("");
    engine_.SetSceneBuilder({});
}

ContentCheck LoadedGame::Checks(std::vector<std::string>& problems) const {
    // Scene names can be checked, but a request for another scene's content gets null.
    return ContentCheck(registry_, {loader_.SceneNames(), [](const std::string&) { return nullptr; }}, problems);
}

void LoadedGame::Frames(int frames) {
    for (int i = 0; i < frames; ++i) engine_.Frame(1.0 / 60);
}

void PlayThrough(const PlayOptions& options) {
    // A stream without a buffer discards what is written to it.
    std::ostream none(nullptr);
    PlaySession play(options, none);
    if (play.Open() != 0) return;
    while (!play.Done()) play.Step();
    play.Finish(none);
}

}  // namespace gr::fuzz
