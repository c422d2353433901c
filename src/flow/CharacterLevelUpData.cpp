/*
 * Binds a character's fields to content and checks the loaded values. CheckContent goes through
 * the form table, the scale factor and then the identifier, handing each problem to the
 * ContentCheck and going on, so one pass can report several. Only an empty identifier ends it
 * early.
 */
#include "flow/CharacterLevelUpData.h"

#include <string>
#include <string_view>

#include "flow/SavedProgress.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"

namespace gr {

void CharacterLevelUpData::Describe(TypeBuilder<CharacterLevelUpData>& t) {
    // Hooks CheckContent into the type's description next to its fields.
    t.Check(&CharacterLevelUpData::CheckContent);
    t.Field("icon", &CharacterLevelUpData::icon)
        .Field("characterID", &CharacterLevelUpData::characterID)
        .Field("levelUpCharater", &CharacterLevelUpData::levelUpCharater)
        .Field("AdjustScaleFactor", &CharacterLevelUpData::AdjustScaleFactor);
}

void CharacterLevelUpData::CheckContent(ContentCheck& check) const {
    // The form table: not empty, ids rising strictly, the first at most 1.
    const std::string field = "CharacterLevelUpData.levelUpCharater";
    const auto& table = levelUpCharater;
    if (table.empty()) {
        check.Problem(field, "the form table is empty; the runner needs a form for every level");
    } else {
        // A first id of 2 would leave level 1 without a form; 1, 0 or a negative id passes.
        if (table.front().id > 1)
            check.Problem(field + "[0].id", "the first id is " + std::to_string(table.front().id) +
                                                "; it must be at most 1, or levels below it have no form");
        // Each entry is compared only with its neighbour: ids 1, 5, 3, 4 give one problem, at
        // index 2, because 4 rises above 3 again.
        for (size_t i = 1; i < table.size(); ++i)
            if (table[i].id <= table[i - 1].id)
                check.Problem(field + "[" + std::to_string(i) + "].id",
                              std::to_string(table[i].id) + " does not rise above the entry before (" +
                                  std::to_string(table[i - 1].id) + "); ids rise strictly");
        // Reached only with at least one entry in the table.
        LevelUpData::CheckTable(table, field, check);
    }
    check.Range("CharacterLevelUpData.AdjustScaleFactor", AdjustScaleFactor, LevelUpData::kScales,
                "the scale factor of every form");

    // The identifier: set, clear of the fixed keys and of the ownership suffix, and unique.
    const std::string idField = "CharacterLevelUpData.characterID";
    if (characterID.empty()) {
        check.Problem(idField, "no characterID; it is the settings key of the upgrades");
        // The remaining tests need a real id. Leaving here also keeps empty ids from being claimed
        // and reported as duplicates of each other.
        return;
    }
    const std::string id = ContentError::Quote(characterID);
    for (const char* key : SavedProgress::kFixedKeys)
        if (characterID == key) check.Problem(idField, id + " is one of the saved game's own keys");
    constexpr std::string_view suffix = SavedProgress::kLockStateSuffix;
    // The length test comes first because the subtraction is unsigned and would wrap for an id
    // shorter than the suffix. An id equal to the suffix is reported too.
    if (characterID.size() >= suffix.size() &&
        characterID.compare(characterID.size() - suffix.size(), suffix.size(), suffix) == 0)
        check.Problem(idField, id + " ends in " + ContentError::Quote(std::string(suffix)) +
                                   ", the suffix of the ownership keys");
    // Claim answers with the earlier holder of the id, or with an empty string when there is none.
    if (const std::string first = check.Claim("characterID", characterID); !first.empty())
        check.Problem(idField, id + " is also the characterID of " + first);
}

}  // namespace gr
