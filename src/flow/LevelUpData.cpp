/*
 * Describes the fields of a form table entry and checks whole tables, reporting each finding under
 * the entry's own position.
 */
#include "flow/LevelUpData.h"

#include <string>

#include "opponents/Ragdoll.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"
#include "runner/SubCharater.h"

namespace gr {

void LevelUpData::Describe(TypeBuilder<LevelUpData>& t) {
    t.Field("id", &LevelUpData::id)
        .Field("objectToSpawn", &LevelUpData::objectToSpawn)
        .Field("scale", &LevelUpData::scale)
        .Field("index", &LevelUpData::index);
}

void LevelUpData::CheckTable(const std::vector<LevelUpData>& table, const std::string& field, ContentCheck& check) {
    for (size_t i = 0; i < table.size(); ++i) {
        // For the third entry of a field named forms this gives "forms[2]", which the messages
        // below extend with the member's name.
        const std::string at = field + "[" + std::to_string(i) + "]";
        const TemplateRef& form = table[i].objectToSpawn;
        // A missing template skips only the checks that need one; the scale is still checked.
        if (!form) {
            check.Problem(at + ".objectToSpawn", "no form template");
        } else {
            check.NeedOnRoot<SubCharater>(form, "SubCharater", at + ".objectToSpawn");
            check.NeedOnRoot<Ragdoll>(form, "Ragdoll", at + ".objectToSpawn");
            check.CheckTemplateOnce(*form);
        }
        check.Range(at + ".scale", table[i].scale, kScales, "a form's scale");
    }
}

}  // namespace gr
