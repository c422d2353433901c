/*
 * Enters the collection's types in the registry passed in and keeps no state of its own. The
 * records are entered under explicit names, while the components are added by type alone.
 */
#include "collection/CollectionClasses.h"

#include "collection/ChangeCharacter.h"
#include "collection/CharacterFreeUnlockSystem.h"
#include "collection/CharacterUnlockData.h"
#include "collection/CharacterUnlockSystem.h"
#include "collection/ClaimData.h"
#include "collection/EnableObjects.h"
#include "collection/ObjectData.h"
#include "collection/UnlockableCharacterData.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"

namespace gr {

void RegisterCollectionClasses(Registry& registry) {
    // Records first: components name them.
    registry.AddRecord<UnlockableCharacterData>("UnlockableCharacterData");
    registry.AddRecord<CharacterUnlockData>("CharacterUnlockData");
    registry.AddRecord<ClaimData>("ClaimData");
    // EnableObjects keeps a list of these, so this line has to stay ahead of that component's.
    registry.AddRecord<ObjectData>("ObjectData");

    registry.AddComponent<ChangeCharacter>();
    registry.AddComponent<CharacterUnlockSystem>();
    registry.AddComponent<CharacterFreeUnlockSystem>();
    registry.AddComponent<EnableObjects>();
}

}  // namespace gr
