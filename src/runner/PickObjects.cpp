/*
 * Compares the amount a pickup applies with the number on its label, so that the player is not
 * told something else. ShownNumber strips the label's markup and CheckContent judges the result.
 */
#include "runner/PickObjects.h"

#include <optional>
#include <string>

#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"
#include "platform/ui/Label.h"

namespace gr {

void PickObjects::Describe(TypeBuilder<PickObjects>& t) {
    t.Check(&PickObjects::CheckContent);
    t.Field("LEVEL_CHANGE", &PickObjects::LEVEL_CHANGE);
}

namespace {
// The whole number a label shows ("+3", "-2", "<b>+3</b>"), when it shows one and nothing else.
std::optional<long long> ShownNumber(const std::string& text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close == std::string::npos) return std::nullopt;
            // Jumps to the closing bracket, so digits inside a tag are not taken for the amount.
            i = close;
        } else if (text[i] != ' ') {
            plain += text[i];
        }
    }
    size_t digits = plain.size() > 0 && (plain[0] == '+' || plain[0] == '-') ? 1 : 0;
    // A sign alone is no number, and at most 12 digits keeps stoll within 64 bits.
    if (digits == plain.size() || plain.size() - digits > 12) return std::nullopt;
    for (size_t i = digits; i < plain.size(); ++i)
        if (plain[i] < '0' || plain[i] > '9') return std::nullopt;
    return std::stoll(plain);
}
}  // namespace

void PickObjects::CheckContent(ContentCheck& check) const {
    // The label the player reads says what the pickup does.
    const Label* label = object().GetComponentInChildren<Label>(true);
    if (!label) return;
    const std::optional<long long> shown = ShownNumber(label->text);
    // A label that parses must match exactly; one without a digit passes as plain words, while
    // "x3" does not parse and is reported.
    if (shown ? *shown == LEVEL_CHANGE : label->text.find_first_of("0123456789") == std::string::npos) return;
    check.ProblemAt(label->object(), "Label.text",
                    "reads " + ContentError::Quote(label->text) + ", but the pickup changes the level by " +
                        (LEVEL_CHANGE > 0 ? "+" : "") + std::to_string(LEVEL_CHANGE) + " (PickObjects.LEVEL_CHANGE of " +
                        object().name() + ")");
}

}  // namespace gr
