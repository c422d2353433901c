#include "flow/SavedProgress.h"

#include <climits>

#include "flow/SceneLoader.h"
#include "platform/core/Engine.h"

namespace gr {

int SavedProgress::Level() const { return engine_.store().GetInt(kLevel, 0); }

void SavedProgress::RecordWin() {
    SettingsStore& store = engine_.store();
    store.SetInt(kLevel, store.GetInt(kLevel, 0) + 1);
    store.Save();
}

void SavedProgress::StartAt(int level) {
    engine_.store().SetInt(kLevel, level);
    engine_.store().Save();
}

int SavedProgress::PrevLevel() const { return engine_.store().GetInt(kPrevLevel, 0); }

int SavedProgress::OldPlayedSubLevel() const { return engine_.store().GetInt(kOldPlayedSubLevel, 0); }

void SavedProgress::RememberLevelChoice(int r, std::optional<int> drawn) {
    SettingsStore& store = engine_.store();
    if (drawn) store.SetInt(kOldPlayedSubLevel, *drawn);
    store.SetInt(kPrevLevel, r);
    store.Save();
}

int SavedProgress::Gems() const { return engine_.store().GetInt(kGem, 0); }

int SavedProgress::CreditGems(int count, const std::string& note) {
    SettingsStore& store = engine_.store();
    const int balance = store.GetInt(kGem, 0) + count;
    store.SetInt(kGem, balance);
    store.Save();
    for (int i = 0; i < count; ++i) engine_.journal().Record(kGemCredited, 1, note);
    return balance;
}

int SavedProgress::UpgradesBought(const std::string& characterID) const {
    return engine_.store().GetInt(characterID, 0);
}

bool SavedProgress::BuyUpgrade(const std::string& characterID, int price) {
    SettingsStore& store = engine_.store();
    const int balance = store.GetInt(kGem, 0);
    if (balance < price) return false;
    store.SetInt(kGem, balance - price);
    store.Save();
    engine_.journal().Record(kGemsSpent, price);
    const int bought = store.GetInt(characterID, 0);
    store.SetInt(characterID, bought < INT_MAX ? bought + 1 : bought);
    store.Save();
    return true;
}

std::string SavedProgress::CurrentCharacter(const std::string& fallback) const {
    return engine_.store().GetString(kCurrPlayer, fallback);
}

int SavedProgress::LockState(const std::string& characterID) const {
    return engine_.store().GetInt(LockStateKey(characterID), 0);
}

void SavedProgress::SelectCharacter(const std::string& characterID) {
    SettingsStore& store = engine_.store();
    store.SetString(kCurrPlayer, characterID);
    store.Save();
}

void SavedProgress::ClaimCharacter(const std::string& characterID) {
    SettingsStore& store = engine_.store();
    store.SetInt(LockStateKey(characterID), 1);
    store.SetString(kCurrPlayer, characterID);
    store.Save();
}

std::string SavedProgress::NextCharacter() const { return engine_.store().GetString(kNxtPlayer, ""); }

int SavedProgress::UnlockProgress() const { return engine_.store().GetInt(kProgress, 0); }

void SavedProgress::SetUnlockProgress(int value) {
    SettingsStore& store = engine_.store();
    store.SetInt(kProgress, value);
    store.Save();
}

void SavedProgress::CompleteUnlockBar(const std::string& earned, const std::string& next) {
    SettingsStore& store = engine_.store();
    store.SetString(kNxtPlayer, next);
    store.Save();
    if (!IsOwned(earned)) {
        store.SetInt(LockStateKey(earned), -1);
        store.Save();
    }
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
