#pragma once
// What the fuzz targets share: a work folder of the fuzzing process's own,
// copies of content folders to put an input into, and the game loaded from
// such a folder in the target's own process.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/PlaySession.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"

namespace gr::fuzz {

// The source tree's content folder and the program tests' small one.
std::filesystem::path ShippedContent();
std::filesystem::path FixtureContent();

// A folder under the temporary folder that belongs to this process; removed when it ends.
const std::filesystem::path& WorkFolder();
// Copies of the shipped content and of the program tests' content in the work folder, made
// the first time they are asked for, to put an input into.
const std::filesystem::path& ShippedCopy();
const std::filesystem::path& FixtureCopy();
// `to` as a fresh copy of the folder `from`.
void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to);
// Writes the input's bytes as the whole file (its folders made first).
void WriteInput(const std::filesystem::path& file, const uint8_t* data, size_t size);
// The input's bytes as text.
inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The game's classes and a loader over a content folder, with a store in memory: what
// the program sets up, in the fuzz target's own process, fresh for every input.
class LoadedGame {
public:
    explicit LoadedGame(const std::filesystem::path& content);
    ~LoadedGame();
    LoadedGame(const LoadedGame&) = delete;
    LoadedGame& operator=(const LoadedGame&) = delete;

    Engine& engine() { return engine_; }
    ContentLoader& loader() { return loader_; }
    const Registry& registry() const { return registry_; }
    // validate's checks of the classes, over this content's scene names (no other scene loaded).
    ContentCheck Checks(std::vector<std::string>& problems) const;
    // Runs `frames` frames of 1/60 s.
    void Frames(int frames);

private:
    Registry registry_;  // outlives the engine, which clones with it
    Engine engine_;
    ContentLoader loader_;
};

// Plays a session as the program does until it is done (its output dropped); one that does
// not open is left there.
void PlayThrough(const PlayOptions& options);

}  // namespace gr::fuzz
