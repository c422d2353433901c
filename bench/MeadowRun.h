#pragma once
// The meadow with its first level running under the bot, for the benchmarks
// that time a frame of it: the scene loaded from the shipped content with a
// store in memory (or in a file, as the game keeps it), the run started by the bot's tap, and `copies` - 1 more of
// each gate, pickup, obstacle and gem standing beside the lanes along the
// whole track (so the run itself is unchanged and the growth is the cost of
// objects that are only there).
#include <cstddef>
#include <memory>
#include <string>

#include "app/Bot.h"
#include "platform/content/Registry.h"
#include "platform/core/Ref.h"

namespace gr {
class CharaterUpgradeSystem;
class ContentLoader;
class Engine;
}  // namespace gr

namespace gr::bench {

// One frame of the headless step.
constexpr double kFrame = 1.0 / 60;

class Meadow {
public:
    // The progress in memory, or in `storeFile` when one is given.
    explicit Meadow(int copies, const std::string& storeFile = "");
    ~Meadow();

    Engine& engine() { return *engine_; }
    // One steered frame; the run starts again (untimed by the callers) when it has ended.
    void Steer();
    bool Running() const;
    size_t trackObjects() const { return trackObjects_; }

private:
    // Loads the scene, has the bot tap start, and adds the extra track objects.
    void Start();
    // copies_ - 1 more of each gate, pickup, obstacle and gem, beside the lanes.
    void AddCopies();

    int copies_;
    Registry registry_;  // outlives the engine, which clones with it
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<ContentLoader> loader_;
    Bot bot_;
    Ref<CharaterUpgradeSystem> runner_;
    size_t trackObjects_ = 0;
};

}  // namespace gr::bench
