#pragma once
// Shows the scene objects that belong to the current character and hides
// those of the other characters, each time a character is selected.
#include <vector>

#include "collection/ObjectData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;
class Gamemanager;
class SceneObject;

class EnableObjects : public Component {
    GR_COMPONENT(EnableObjects, 302)
public:
    std::vector<ObjectData> objectsToEnable;  // the character-bound objects
    Ref<SceneObject> defaultObject;           // shown when the current character owns no entry

    static void Describe(TypeBuilder<EnableObjects>& t);

    // Listens to the game controller's updateCharacter event.
    void OnEnable() override;
    // Stops listening.
    void OnDisable() override;

    // Shows the current character's objects and hides the others'.
    void UpdateItems();

private:
    Ref<Gamemanager> listenedTo_;  // the game controller whose event is listened to
    ListenerId listener_ = 0;      // the listener added to its updateCharacter
};

}  // namespace gr
