/*
 * Runs a browse-and-pick view over a roster that OnStart rebuilds from the saved lock states.
 * ChangeSkin swaps the start menu for the browse buttons and moves index to the current character;
 * Next and Prev then step index and put that entry on the runner without saving. Select saves the
 * shown entry and restores the menu, and Claim reaches the same end through an advertisement and
 * ClaimCompleted. The steps share index and characters, and an entry's id (1 owned, -1 earned but
 * unclaimed) decides which button SetButtons offers.
 */
#include "collection/ChangeCharacter.h"

#include <algorithm>
#include <string>

#include "flow/Gamemanager.h"
#include "flow/Level.h"
#include "flow/SavedProgress.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "runner/CharaterUpgradeSystem.h"

namespace gr {

namespace {
// Unset references are skipped, so a scene may leave out any of these parts.
void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
void Show(const Ref<Button>& b, bool on) {
    if (b) b->object().SetActive(on);
}
}  // namespace

// The characters field is registered, yet OnStart clears it, so authored entries do not outlast
// the scene start.
void ChangeCharacter::Describe(TypeBuilder<ChangeCharacter>& t) {
    t.Check(&ChangeCharacter::CheckContent);
    t.Field("gamemanager", &ChangeCharacter::gamemanager)
        .Field("startButton", &ChangeCharacter::startButton)
        .Field("tutorialPanel", &ChangeCharacter::tutorialPanel)
        .Field("nextButton", &ChangeCharacter::nextButton)
        .Field("prevButton", &ChangeCharacter::prevButton)
        .Field("monsterButton", &ChangeCharacter::monsterButton)
        .Field("selectButton", &ChangeCharacter::selectButton)
        .Field("claimButton", &ChangeCharacter::claimButton)
        .Field("initialCharacter", &ChangeCharacter::initialCharacter)
        .Field("characters", &ChangeCharacter::characters)
        .Op("ChangeSkin", &ChangeCharacter::ChangeSkin)
        .Op("Next", &ChangeCharacter::Next)
        .Op("Prev", &ChangeCharacter::Prev)
        .Op("Select", &ChangeCharacter::Select)
        .Op("Claim", &ChangeCharacter::Claim);
}

void ChangeCharacter::OnStart() {
    index = 0;
    Ref<ChangeCharacter> self(this);
    // Turns a method into a button listener. The listener holds a Ref and tests it on each click,
    // so it does nothing once the component can no longer be reached.
    auto call = [self](void (ChangeCharacter::*op)()) {
        return [self, op] {
            if (ChangeCharacter* c = self.get()) (c->*op)();
        };
    };
    // 1. and 2. The browse buttons start hidden and are wired.
    Show(nextButton, false);
    Show(prevButton, false);
    if (nextButton) nextButton->onClick.AddListener(call(&ChangeCharacter::Next));
    if (prevButton) prevButton->onClick.AddListener(call(&ChangeCharacter::Prev));
    if (monsterButton) monsterButton->onClick.AddListener(call(&ChangeCharacter::ChangeSkin));
    // 3. and 4. The select and claim buttons likewise.
    Show(selectButton, false);
    Show(claimButton, false);
    if (selectButton) selectButton->onClick.AddListener(call(&ChangeCharacter::Select));
    if (claimButton) claimButton->onClick.AddListener(call(&ChangeCharacter::Claim));
    // 5. The roster: the initial character, then every listed character owned or earned.
    characters.clear();
    if (initialCharacter)
        characters.push_back({initialCharacter, 1});
    else
        log().Warning("ChangeCharacter \"" + object().path() + "\" has no initialCharacter; the roster starts without it");
    if (gamemanager) {
        // Any lock state other than 1 or -1 keeps a character out of the roster. The state is
        // copied into the entry's id, so a later change to the saved value has to be repeated
        // there.
        for (const auto& c : gamemanager->listOfCharacters) {
            if (!c) continue;
            const int owned = SavedProgress(engine()).LockState(c->characterID);
            if (owned == 1 || owned == -1) characters.push_back({c, owned});
        }
    }
    // 6. The selection opens once there are two characters to choose from.
    Show(monsterButton, characters.size() >= 2);
}

void ChangeCharacter::ChangeSkin() {
    // 1. The menu view instead of the start view.
    if (gamemanager && gamemanager->level) {
        Level& level = *gamemanager->level;
        Show(level.menuCamera, true);
        Show(level.startCamera, false);
    }
    // 2. and 3. The start menu goes, the browse buttons come.
    Show(startButton, false);
    Show(tutorialPanel, false);
    Show(nextButton, true);
    Show(prevButton, true);
    Show(monsterButton, false);
    // 4. The last roster position of the current character.
    if (gamemanager && gamemanager->currentCharacter) {
        const std::string& current = gamemanager->currentCharacter->characterID;
        for (size_t i = 0; i < characters.size(); ++i)
            if (characters[i].chr && characters[i].chr->characterID == current) index = static_cast<int>(i);
    }
    // 5. The buttons for the character shown.
    SetButtons();
}

void ChangeCharacter::SetButtons() {
    // Covers an empty roster too, where index 0 is already out of range: neither button is
    // offered.
    if (index < 0 || index >= static_cast<int>(characters.size())) {
        Show(selectButton, false);
        Show(claimButton, false);
        return;
    }
    const bool owned = characters[static_cast<size_t>(index)].id == 1;
    Show(selectButton, owned);
    Show(claimButton, !owned);
}

void ChangeCharacter::Next() {
    if (characters.empty()) return;
    ++index;
    // Wraps forward: with three entries, index 2 becomes 3 and then 0.
    if (index >= static_cast<int>(characters.size()) || index < 0) index = 0;
    ShowOnRunner();
    SetButtons();
}

void ChangeCharacter::Prev() {
    if (characters.empty()) return;
    --index;
    // Wraps backward: with three entries, index 0 becomes -1 and then 2.
    if (index < 0 || index >= static_cast<int>(characters.size())) index = static_cast<int>(characters.size()) - 1;
    ShowOnRunner();
    SetButtons();
}

// Indexes the roster unchecked, so callers must first make sure it is not empty and index is in
// range, as Next and Prev do.
void ChangeCharacter::ShowOnRunner() {
    // Only a look: nothing is saved and the current character stays.
    if (!gamemanager || !gamemanager->charater) return;
    CharaterUpgradeSystem& runner = *gamemanager->charater;
    runner.characterData = characters[static_cast<size_t>(index)].chr;
    runner.UpdateCharacter();
}

// Does not look at the entry's id; it relies on SetButtons offering the select button for owned
// entries and on ClaimCompleted setting id to 1 before calling.
void ChangeCharacter::Select() {
    // 1. and 2. Back to the start menu.
    Show(startButton, true);
    Show(tutorialPanel, true);
    Show(nextButton, false);
    Show(prevButton, false);
    Show(monsterButton, true);
    Show(selectButton, false);
    Show(claimButton, false);
    // Tested after the menu is restored, so the view closes even when there is no entry to select.
    if (index < 0 || index >= static_cast<int>(characters.size()) || !characters[static_cast<size_t>(index)].chr)
        return;
    // 3. Play the shown character from now on.
    const std::string id = characters[static_cast<size_t>(index)].chr->characterID;
    SavedProgress(engine()).SelectCharacter(id);
    // 4. The game controller takes it.
    if (gamemanager) {
        // The character is set before the event fires, so that listeners find the new one in
        // place.
        gamemanager->SetCharacter(id);
        gamemanager->updateCharacter.Invoke();
    }
}

void ChangeCharacter::Claim() {
    // 1. A second press while the advertisement runs claims nothing more.
    ad_.Show(*this, [this](bool earned) { ClaimCompleted(earned); });
}

void ChangeCharacter::ClaimCompleted(bool earned) {
    // Without a reward nothing changes, and the view stays open on the claim button.
    if (!earned) return;
    if (index < 0 || index >= static_cast<int>(characters.size()) || !characters[static_cast<size_t>(index)].chr)
        return;
    UnlockableCharacterData& shown = characters[static_cast<size_t>(index)];
    SavedProgress(engine()).ClaimCharacter(shown.chr->characterID);
    // The roster is not rebuilt until the next scene start, so the entry is marked owned here;
    // otherwise SetButtons would offer the claim again when the view is reopened.
    shown.id = 1;
    Select();
}

void ChangeCharacter::CheckContent(ContentCheck& check) const {
    const std::string field = "ChangeCharacter.initialCharacter";
    if (!initialCharacter) {
        check.Problem(field, "no initial character; the selection's roster starts with the character every player owns");
        return;
    }
    const Gamemanager* gm = gamemanager.get();
    // The search compares pointers, not characterID, so a different object with the same id counts
    // as missing. With no game controller set, this test is skipped.
    if (gm && std::find(gm->listOfCharacters.begin(), gm->listOfCharacters.end(), initialCharacter) ==
                  gm->listOfCharacters.end())
        check.Problem(field, ContentError::Quote(initialCharacter->characterID) +
                                 " is not in the game controller's listOfCharacters; selecting it would not make it "
                                 "the current character");
}

}  // namespace gr
