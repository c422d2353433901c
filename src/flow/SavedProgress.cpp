/*
 * Keeps the player's level, gems, upgrades and character unlocks in the engine's settings store.
 * Getters read the store afresh through Number or Text, which warn when a key holds the wrong kind
 * of value. A method that changes several keys sets them all before a single Save, so related
 * values are saved together. Growing counts pass through Saturated, and gem changes are journalled
 * only after the save.
 */
#include "flow/SavedProgress.h"

#include <climits>

#include "flow/SceneLoader.h"
#include "platform/core/Engine.h"

namespace gr {

namespace {

// A count that cannot go past the largest int: what adding `more` to `value` gives.
int Saturated(int value, long long more) {
    // The sum is made in 64 bits because int overflow is undefined: 2147483647 plus 1 becomes
    // 2147483648 here and is then cut back to 2147483647.
    const long long sum = static_cast<long long>(value) + more;
    return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

}  // namespace

int SavedProgress::Number(const std::string& key) const {
    const SettingsStore& store = engine_.store();
    // Only text under the key is reported; an absent key quietly gives 0.
    if (store.HoldsText(key))
        engine_.log().Warning("Saved \"" + key + "\" holds the text \"" + store.GetString(key) +
                              "\" where a number belongs; it is read as 0");
    return store.GetInt(key, 0);
}

std::string SavedProgress::Text(const std::string& key, const std::string& fallback) const {
    const SettingsStore& store = engine_.store();
    // The key must exist before its type is questioned, so a first run gets the fallback without a
    // warning.
    if (store.HasKey(key) && !store.HoldsText(key))
        engine_.log().Warning("Saved \"" + key + "\" holds the number " +
                              std::to_string(store.GetInt(key)) + " where a text belongs; it is read as \"" +
                              fallback + "\"");
    return store.GetString(key, fallback);
}

int SavedProgress::Level() const { return Number(kLevel); }

// Saved level 0 becomes 1, and the largest int stays as it is.
int SavedProgress::OneBased(int level) { return Saturated(level, 1); }

void SavedProgress::RecordWin() {
    const int won = Level();
    if (won == INT_MAX)
        engine_.log().Warning("Saved level " + std::to_string(won) +
                              " is the highest there is: the win leaves it there");
    engine_.store().SetInt(kLevel, Saturated(won, 1));
    engine_.store().Save();
}

void SavedProgress::StartAt(int level) {
    engine_.store().SetInt(kLevel, level);
    engine_.store().Save();
}

int SavedProgress::PrevLevel() const { return Number(kPrevLevel); }

int SavedProgress::OldPlayedSubLevel() const { return Number(kOldPlayedSubLevel); }

void SavedProgress::RememberLevelChoice(int r, std::optional<int> drawn) {
    SettingsStore& store = engine_.store();
    // Without a drawn value the previously stored one stays, while the level choice is still
    // replaced.
    if (drawn) store.SetInt(kOldPlayedSubLevel, *drawn);
    store.SetInt(kPrevLevel, r);
    store.Save();
}

int SavedProgress::Gems() const { return Number(kGem); }

int SavedProgress::CreditGems(int count, const std::string& note) {
    const int before = Gems();
    const int balance = Saturated(before, count);
    // Warns only on the credit that crosses the limit, such as 2147483640 plus 10; a balance
    // already full stays silent.
    if (before < INT_MAX && before + static_cast<long long>(count) > INT_MAX)
        engine_.log().Warning("The gem balance has reached " + std::to_string(balance) +
                              ", the most it holds: gems beyond it are not counted");
    engine_.store().SetInt(kGem, balance);
    engine_.store().Save();
    // One entry per gem: a count of 3 records three entries of 1, and a count of 0 records none.
    for (int i = 0; i < count; ++i) engine_.journal().Record(kGemCredited, 1, note);
    return balance;
}

int SavedProgress::UpgradesBought(const std::string& characterID) const {
    const int bought = Number(characterID);
    if (bought >= 0) return bought;
    engine_.log().Warning("Saved upgrade count of \"" + characterID + "\" is " + std::to_string(bought) +
                          ", below zero; it is read as 0");
    return 0;
}

bool SavedProgress::BuyUpgrade(const std::string& characterID, int price) {
    const int balance = Gems();
    // A price equal to the balance is accepted and leaves 0; a refusal changes nothing in the
    // store.
    if (balance < price) return false;
    // The gems paid and the upgrade counted are one change, saved together.
    SettingsStore& store = engine_.store();
    store.SetInt(kGem, balance - price);
    // UpgradesBought reads a negative count as 0, so a stored -3 becomes 1 after this purchase.
    store.SetInt(characterID, Saturated(UpgradesBought(characterID), 1));
    store.Save();
    engine_.journal().Record(kGemsSpent, price);
    return true;
}

std::string SavedProgress::CurrentCharacter(const std::string& fallback) const { return Text(kCurrPlayer, fallback); }

int SavedProgress::LockState(const std::string& characterID) const { return Number(LockStateKey(characterID)); }

void SavedProgress::SelectCharacter(const std::string& characterID) {
    SettingsStore& store = engine_.store();
    store.SetString(kCurrPlayer, characterID);
    store.Save();
}

void SavedProgress::ClaimCharacter(const std::string& characterID) {
    SettingsStore& store = engine_.store();
    // Claiming marks the character with 1 and selects it in the same save; SelectCharacter leaves
    // the lock state alone.
    store.SetInt(LockStateKey(characterID), 1);
    store.SetString(kCurrPlayer, characterID);
    store.Save();
}

std::string SavedProgress::NextCharacter() const { return Text(kNxtPlayer, ""); }

int SavedProgress::UnlockProgress() const { return Number(kProgress); }

void SavedProgress::SetUnlockProgress(int value) {
    SettingsStore& store = engine_.store();
    store.SetInt(kProgress, value);
    store.Save();
}

void SavedProgress::CompleteUnlockBar(const std::string& earned, const std::string& next) {
    // The bar's new target, the character earned and the bar back at 0 are one change,
    // saved together.
    SettingsStore& store = engine_.store();
    store.SetString(kNxtPlayer, next);
    // The test keeps an owned character from being set back to -1, the state that ClaimCharacter
    // later replaces with 1.
    if (!IsOwned(earned)) store.SetInt(LockStateKey(earned), -1);
    store.SetInt(kProgress, 0);
    store.Save();
}

void SavedProgress::LoadNextScene() {
    if (SceneLoader* loader = SceneLoader::instance.get())
        loader->LoadScene();
    else
        engine_.log().Warning("No SceneLoader is running: the next scene cannot be loaded");
}

}  // namespace gr
