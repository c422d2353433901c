/*
 * Follows the controller's updateCharacter event between OnEnable and OnDisable, and on each event
 * compares the current character with the list entries to switch their objects. Enabling only
 * subscribes: the objects keep their state until the next event or a direct call of UpdateItems.
 */
#include "collection/EnableObjects.h"

#include <string>

#include "flow/Gamemanager.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Log.h"

namespace gr {

void EnableObjects::Describe(TypeBuilder<EnableObjects>& t) {
    t.Field("objectsToEnable", &EnableObjects::objectsToEnable)
        .Field("defaultObject", &EnableObjects::defaultObject)
        .Op("UpdateItems", &EnableObjects::UpdateItems);
}

void EnableObjects::OnEnable() {
    Gamemanager* gm = Gamemanager::instance.get();
    if (!gm) {
        log().Warning("EnableObjects \"" + object().path() + "\": there is no game controller; selections are not followed");
        return;
    }
    // The callback holds a Ref rather than a bare this, so a call that comes after the component
    // is gone does nothing.
    Ref<EnableObjects> self(this);
    listenedTo_ = gm;
    listener_ = gm->updateCharacter.AddListener([self] {
        if (EnableObjects* e = self.get()) e->UpdateItems();
    });
}

void EnableObjects::OnDisable() {
    // The listener number belongs to the controller that issued it, so removal goes to that one
    // and not to whatever instance holds now.
    if (Gamemanager* gm = listenedTo_.get()) gm->updateCharacter.RemoveListener(listener_);
    listenedTo_.reset();
    listener_ = 0;
}

void EnableObjects::UpdateItems() {
    Gamemanager* gm = Gamemanager::instance.get();
    const std::shared_ptr<CharacterLevelUpData> current = gm ? gm->currentCharacter : nullptr;
    // 1. Tell the character.
    log().Warning("update characters" + (current ? current->characterID : std::string()));  // contract text
    // 2. Enable the entry of the current character, disable the others.
    bool matched = false;
    // When one object stands in two entries, the later entry decides its state.
    for (ObjectData& entry : objectsToEnable) {
        // Characters match by pointer, not by characterID. The null test keeps an entry without a
        // character from matching when none is current.
        if (current && entry.character == current) {
            if (entry.objectToEnable) entry.objectToEnable->SetActive(true);
            // Set even if the entry has no object, which also keeps defaultObject from being
            // shown.
            matched = true;
        } else if (entry.objectToEnable) {
            entry.objectToEnable->SetActive(false);
        }
    }
    // 3. defaultObject is only ever shown here.
    if (!matched && defaultObject) defaultObject->SetActive(true);
}

}  // namespace gr
