#pragma once
// Plays by itself in headless runs, through the buttons and the pointer a
// person would use.
//
// Buttons: on the start screen it buys one level upgrade when the upgrade
// button shows, on every third attempt opens the character selection, shows
// the next character and plays it (claiming it first when it is earned but
// not owned), and then clicks the active button wired to the game
// controller's GameStart. After a win it claims what the collection screen
// offers (the unlock bar's claim button, or a side of the free claim whose
// character it does not own yet), once per attempt; then, and after a loss,
// it clicks the button wired to ReloadScene or RetryLevel once that is
// visible. While an advertisement is open it waits. It finds buttons by the
// ops their click events are wired to (or through the screens' fields),
// scanning the active scene every few frames (not every frame).
//
// Steering: once the runner runs (whoever tapped start), the bot presses the
// pointer once, moves it sideways every frame like a dragging finger and
// releases it when the run ends. It looks ahead along the runner's path at
// the track objects within kLookAhead units (gates, pickups, obstacles,
// enemies and gems), groups them into rows by distance and picks, over the
// next few rows, the lateral offsets that end on the highest level: gates
// and pickups count by their result for the runner's level, enemies it can
// beat by their level change, obstacles and enemies it cannot beat end the
// plan, gems add a little. The track objects are collected once per scene
// into a small list sorted by path distance; each frame reads only the part
// just ahead. What lies beyond the first row does not depend on where the form
// is now, so the search past it is kept between frames until the rows, what
// is left of them or the runner's level change; each frame then only weighs
// the first row's lanes within reach of the form. When the search runs, what
// each lane of each row touches is found once, and a lane of a row reached
// again with the same level and gems is weighed once.
//
// The power phase: with a swinging power meter up, it taps when the needle is
// about to be at the centre (a value near 1); with the tap-to-charge bar up,
// it presses and releases on alternate frames, so that a release falls on
// about every other charge tick.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gr {

class Button;
class ChangeCharacter;
class CharaterUpgradeSystem;
class Component;
class Engine;
class SceneObject;

class Bot {
public:
    // The meter value at which the bot taps (1 is the needle at the centre).
    static constexpr float kTapAt = 0.95f;
    // Path units ahead of the runner the bot looks at.
    static constexpr float kLookAhead = 25;
    // Sideways units per second the bot's finger moves the form at most.
    static constexpr float kLateralSpeed = 12;
    // Where the drag starts, in pixels (below the middle, clear of the HUD's buttons).
    static constexpr float kPressX = 540, kPressY = 700;

    // Scans for buttons once every `scanEvery` frames (at least 1).
    explicit Bot(int scanEvery = 6);

    // A new scene has been loaded: a new attempt, nothing clicked, no track known.
    void SceneLoaded(Engine& engine);
    // Called before each frame: clicks when a scan finds what it waits for, and steers.
    void Step(Engine& engine);

    int clicks() const { return clicks_; }
    // Attempts begun since the bot was made (gameplay scenes and the loading scene alike).
    int attempts() const { return attempts_; }
    // Track objects collected for the current attempt (0 before the run starts).
    size_t trackObjectCount() const { return track_.size(); }
    // The lateral offset the bot steers the form to.
    float targetX() const { return target_; }

    // The first active button in the active scene whose click is wired to
    // `op` of a component of class `targetClass`; nullptr when none.
    static Button* FindWired(Engine& engine, const char* targetClass, const char* op);
    // As above for `op`, else the first wired to `otherwise` (when not null), in one walk.
    static Button* FindWired(Engine& engine, const char* targetClass, const char* op, const char* otherwise);

private:
    enum class Kind { Gate, Pickup, Obstacle, Enemy, Gem };
    // One object on the track, where the runner meets it.
    struct TrackObject {
        Kind kind;
        Ref<Component> component;  // the gate, pickup, obstacle, enemy or gem
        float distance;            // path distance of its closest point
        float offset;              // sideways offset from the path (the form's x to hit its middle)
        float halfWidth;           // half its width across the path
    };
    // The objects met at about one path distance: a slice of track_.
    struct Row {
        size_t first = 0, count = 0;
        float distance = 0;
    };
    static constexpr int kLanes = 9;
    static constexpr int kMaxRows = 4;
    // A search state past the first row already weighed: the row, the lane the form comes
    // from, the level and gems it brings.
    struct Weighed {
        uint32_t stamp = 0;  // the search that wrote it; others are empty
        int row = 0, lane = 0, gems = 0;
        long long level = 0;
        double score = 0;
    };
    // Room for every state of rows 1 to kMaxRows - 1 (at most kLanes^row each) at under
    // half load; a power of two.
    static constexpr size_t kWeighedSlots = 2048;

    // Steps of the character selection on the start screen.
    enum class Pick { Idle, Opened, Browsed, Done };

    // The start screen: an upgrade, the character selection, then the start tap.
    void StartScreen(Engine& engine);
    // One step of the character selection; true once it is over for this attempt.
    bool PickCharacter();
    // After the attempt: a claim on the collection screen, then the way on.
    void Leave(Engine& engine);
    // The claim button the collection screen shows now, if any.
    Button* OfferedClaim() const;
    // Presses, moves and releases the pointer for the running attempt.
    void Drive(Engine& engine);
    // Taps the power meter near its centre, or charges the tap-to-charge bar.
    void Power(Engine& engine);
    // Finds the running attempt's runner; false when there is none yet.
    bool FindRunner();
    // Collects the active level's track objects, sorted by path distance.
    void BuildTrack(const CharaterUpgradeSystem& runner);
    void Collect(const SceneObject& o, const CharaterUpgradeSystem& runner);
    // Groups the live objects ahead into rows; returns how many.
    int GatherRows(const CharaterUpgradeSystem& runner);
    // The best lateral offset for the rows gathered.
    float Plan(const CharaterUpgradeSystem& runner);
    // Finds the live objects each lane of each gathered row touches, for Meet.
    void Touch();
    // Meets what row `r` touches in lane `lane`: the level and gems after it; false when beaten.
    bool Meet(int r, int lane, long long& level, int& gems) const;
    // Best score reachable from row `r` with the form in lane `from` and `level` and `gems`
    // after the row before it.
    double Search(int r, int from, long long level, int gems);
    // Writes into `key` everything the search past the first row reads.
    void PlanKey(const CharaterUpgradeSystem& runner, float speed, std::vector<uint64_t>& key) const;
    // Whether the object is still there to be met.
    static bool Live(const TrackObject& t);

    int scanEvery_;
    int countdown_ = 0;
    bool startClicked_ = false;
    bool leaveClicked_ = false;
    int endsAtLoad_ = 0;  // wins plus losses when this attempt began
    int winsAtLoad_ = 0;
    int clicks_ = 0;
    int attempts_ = 0;
    int startScans_ = 0;  // scans that found the start screen
    bool upgradeTried_ = false;
    bool claimTried_ = false;      // the collection screen's claim was pressed
    Pick pick_ = Pick::Idle;
    bool pickClaimTried_ = false;  // the selection's claim was pressed
    Ref<ChangeCharacter> picker_;

    Ref<CharaterUpgradeSystem> runner_;
    bool built_ = false;
    bool pressed_ = false;
    bool released_ = false;
    bool tapHeld_ = false;  // the power phase's finger is down
    vec2 pointer_{kPressX, kPressY};
    float target_ = 0;
    float radius_ = 0.5f;  // the form's half width, for what it touches
    size_t next_ = 0;      // first track object not yet passed
    std::vector<TrackObject> track_;
    std::array<Row, kMaxRows> rows_{};
    int rowCount_ = 0;
    std::array<float, kLanes> lanes_{};
    int trackBuilds_ = 0;  // tells one attempt's track list from the next
    // The first row met in each lane, and the best score from there on, for planKey_.
    std::vector<uint64_t> planKey_, keyScratch_;
    std::array<double, kLanes> laneScores_{};
    // What each lane of each row touches: touched_[touchedFrom_[r][lane], touchedFrom_[r][lane + 1]).
    std::vector<size_t> touched_;
    std::array<std::array<size_t, kLanes + 1>, kMaxRows> touchedFrom_{};
    std::array<float, kMaxRows> reach_{};  // how far the form can move before each row past the first
    std::vector<Weighed> weighed_;
    uint32_t searchStamp_ = 0;
};

}  // namespace gr
