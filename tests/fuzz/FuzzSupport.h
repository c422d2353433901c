#pragma once
// What the fuzz targets share: a work folder of the fuzzing process's own,
// copies of content folders to put an input into, and the game loaded from
// such a folder in the target's own process.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/content/ContentLoader.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"

namespace gr::fuzz {

// The source tree's content folder and the program tests' small one.
std::filesystem::path ShippedContent();
std::filesystem::path FixtureContent();

// A folder under the temporary folder that belongs to this process; removed when it ends.
const std::filesystem::path& WorkFolder();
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
    // Runs `frames` frames of 1/60 s.
    void Frames(int frames);

private:
    Registry registry_;  // outlives the engine, which clones with it
    Engine engine_;
    ContentLoader loader_;
};

}  // namespace gr::fuzz
