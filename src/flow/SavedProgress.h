#pragma once
// The player's saved progress: the one place that names its keys in the
// settings store and the one place that writes them. The level, the gem
// balance, the upgrades and ownership of each character, the character being
// played and the unlock bar are read and written through here by the game
// controller, the HUD, the runner and the collection screens; `gaterun
// validate` checks character identifiers against these keys.
//
// The key names are part of the game's contract: saved progress of earlier
// versions is read by them, so they stay letter for letter. Saved numbers
// never wrap: the level and the balance stop at the largest int; a value the
// game could not have written (a text where a number belongs, a negative
// upgrade count) is read as 0 with a warning.
#include <optional>
#include <string>

namespace gr {

class Engine;

class SavedProgress {
public:
    // The fixed keys of the saved progress.
    static constexpr const char* kLevel = "level";                          // contract text
    static constexpr const char* kPrevLevel = "prevLevel";                  // contract text
    static constexpr const char* kOldPlayedSubLevel = "oldPlayedSubLevel";  // contract text
    static constexpr const char* kGem = "gem";                              // contract text
    static constexpr const char* kCurrPlayer = "currPlayer";                // contract text
    static constexpr const char* kNxtPlayer = "nxtPlayer";                  // contract text
    static constexpr const char* kProgress = "progress";                    // contract text
    static constexpr const char* kFixedKeys[] = {kLevel,      kPrevLevel, kOldPlayedSubLevel, kGem,
                                                 kCurrPlayer, kNxtPlayer, kProgress};
    // Each character has two keys of its own in the same flat name space: its characterID
    // (the upgrades bought) and its characterID followed directly by this suffix (ownership:
    // 0 locked, 1 owned, -1 earned and not claimed yet).
    static constexpr const char* kLockStateSuffix = "lockstate";  // contract text
    // What `nxtPlayer` holds once the unlock order has no character left.
    static constexpr const char* kNoNextPlayer = "null";  // contract text
    // The journal kinds of the gems credited and spent (the run summary sums them).
    static constexpr const char* kGemCredited = "gem-credited";
    static constexpr const char* kGemsSpent = "gems-spent";
    // The journal kind of a won attempt's reward burst: its gems, with the gems picked up on
    // the track (which it multiplies) as the entry's text.
    static constexpr const char* kReward = "reward";

    // The ownership key of a character.
    static std::string LockStateKey(const std::string& characterID) { return characterID + kLockStateSuffix; }

    // The progress kept in `engine`'s settings store.
    explicit SavedProgress(Engine& engine) : engine_(engine) {}

    // The number of levels won so far: the level about to be played, counted from 0.
    int Level() const;
    // A level's number as players count it (from 1): `level` + 1, at most the largest int.
    static int OneBased(int level);
    // Records a won level: the level number one higher, saved. It only grows, and stays at
    // the largest int once there (with a warning).
    void RecordWin();
    // Sets the level number the next attempt plays (a play started at a chosen level); saved.
    void StartAt(int level);
    // The relative level number the last attempt prepared, and the entry of the scene's
    // levels it played (used when the saved level is past the scene's authored levels).
    int PrevLevel() const;
    int OldPlayedSubLevel() const;
    // Remembers what this attempt prepares: relative level `r`, and for a level outside the
    // scene's list the entry that plays it (`drawn`, kept so that a replay plays it again); saved.
    void RememberLevelChoice(int r, std::optional<int> drawn);

    // The gem balance.
    int Gems() const;
    // Credits `count` gems to the balance and saves; each gem is journaled, with `note`
    // when given. The balance stops at the largest int (with a warning when it gets there).
    // Returns the new balance.
    int CreditGems(int count, const std::string& note = {});
    // The upgrades bought so far for a character (a count below zero is read as 0, with a
    // warning).
    int UpgradesBought(const std::string& characterID) const;
    // The upgrade purchase: `price` gems paid and one more upgrade counted (the count stays
    // at the largest int once there); both saved in one commit. Refused, with nothing
    // changed, when the balance does not cover the price. Returns whether it was bought.
    bool BuyUpgrade(const std::string& characterID, int price);

    // The character the player plays, or `fallback` when none was saved.
    std::string CurrentCharacter(const std::string& fallback) const;
    // A character's ownership: 0 locked, 1 owned, -1 earned and not claimed yet.
    int LockState(const std::string& characterID) const;
    bool IsOwned(const std::string& characterID) const { return LockState(characterID) == 1; }
    // Plays an owned character from now on; saved.
    void SelectCharacter(const std::string& characterID);
    // A claimed character: owned and played from now on; saved.
    void ClaimCharacter(const std::string& characterID);

    // The unlock bar: the characterID it fills toward ("" before the first fill,
    // kNoNextPlayer after the last) and the value it reached.
    std::string NextCharacter() const;
    int UnlockProgress() const;
    // The bar's next value, saved before the bar moves toward it.
    void SetUnlockProgress(int value);
    // A completed bar: `earned` is earned (an owned character stays owned), the bar fills
    // toward `next` from 0; saved in one commit.
    void CompleteUnlockBar(const std::string& earned, const std::string& next);

    // Loads the scene for the saved level through the running scene chooser, or warns when
    // there is none.
    void LoadNextScene();

private:
    // An integer key; 0 when absent, and when it holds a text (with a warning).
    int Number(const std::string& key) const;
    // A text key; `fallback` when absent, and when it holds a number (with a warning).
    std::string Text(const std::string& key, const std::string& fallback) const;

    Engine& engine_;
};

}  // namespace gr
