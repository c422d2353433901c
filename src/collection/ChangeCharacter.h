#pragma once
// The character selection view of the start menu: the player browses the
// characters they own or have earned, seeing each on the runner, and selects
// an owned one or claims an earned one after a rewarded advertisement.
#include <memory>
#include <vector>

#include "collection/RewardedAd.h"
#include "collection/UnlockableCharacterData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace gr {

class ContentCheck;
template <class T>
class TypeBuilder;
class Button;
class Gamemanager;
class SceneObject;

class ChangeCharacter : public Component {
    GR_COMPONENT(ChangeCharacter, 0)
public:
    Ref<Gamemanager> gamemanager;   // the character list, the current character, the level's views and the runner
    Ref<SceneObject> startButton;   // the start menu's start button
    Ref<SceneObject> tutorialPanel; // the start menu's how-to-play hint
    Ref<Button> nextButton;         // browse forward
    Ref<Button> prevButton;         // browse backward
    Ref<Button> monsterButton;      // opens the selection view
    Ref<Button> selectButton;       // selects the shown character (owned only)
    Ref<Button> claimButton;        // claims the shown character after an advertisement (not owned)
    std::shared_ptr<CharacterLevelUpData> initialCharacter;  // owned by every player from the start
    std::vector<UnlockableCharacterData> characters;         // the roster, rebuilt at every scene start
    int index = 0;                  // run time: roster position of the shown character

    static void Describe(TypeBuilder<ChangeCharacter>& t);
    // Notes in `check` what validate finds wrong with this selection as authored.
    void CheckContent(ContentCheck& check) const;

    // Wires the buttons and builds the roster from the saved ownership values.
    void OnStart() override;

    // Opens the selection view on the current character.
    void ChangeSkin();
    // Shows the next roster entry on the runner (wrapping to the first).
    void Next();
    // Shows the previous roster entry on the runner (wrapping to the last).
    void Prev();
    // Makes the shown character current, saves it and closes the view.
    void Select();
    // Asks for a rewarded advertisement; an earned reward claims and selects the shown character.
    void Claim();

private:
    // Shows the select button for an owned entry, the claim button otherwise.
    void SetButtons();
    // Puts the shown entry's character on the runner.
    void ShowOnRunner();
    // The claim's advertisement has completed.
    void ClaimCompleted(bool earned);

    RewardedAd ad_;  // the claim's advertisement
};

}  // namespace gr
