/*
 * Works out a gate's effect on a level and keeps its look in step with its data. Apply is plain
 * arithmetic on its arguments. The look depends on gateType and LEVEL_CHANGE: OnValidate writes it
 * into the label and renderer, and CheckContent works it out again and reports differences. Both
 * use LabelText and MaterialFor, so a change there reaches the writing and the checking together.
 */
#include "runner/MultiplayerGate.h"

#include "platform/components/Renderer.h"
#include "platform/content/ContentCheck.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Material.h"
#include "platform/ui/Label.h"

namespace gr {

void MultiplayerGate::Describe(TypeBuilder<MultiplayerGate>& t) {
    t.Check(&MultiplayerGate::CheckContent);
    t.Field("gateType", &MultiplayerGate::gateType)
        .Field("LEVEL_CHANGE", &MultiplayerGate::LEVEL_CHANGE)
        .Field("label", &MultiplayerGate::label)
        .Field("mulMat", &MultiplayerGate::mulMat)
        .Field("divMat", &MultiplayerGate::divMat)
        .Field("addMat", &MultiplayerGate::addMat)
        .Field("subMat", &MultiplayerGate::subMat)
        .Field("ren", &MultiplayerGate::ren)
        .Field("isActive", &MultiplayerGate::isActive);
}

// Overrides a stored isActive of false, so the gate acts again each time it starts.
void MultiplayerGate::OnStart() { isActive = true; }

void MultiplayerGate::OnValidate() {
    if (ren) ren->material = MaterialFor(gateType);
    if (label) label->SetText(LabelText(gateType, LEVEL_CHANGE));
}

// The result is not brought into the level range here: level 3 through SUB 5 gives -2. With a
// level of at most 10000000 and an int operand, even MUL fits in 64 bits.
long long MultiplayerGate::Apply(GateType type, long long level, long long n) {
    switch (type) {
        case GateType::MUL:
            return level * n;
        case GateType::DIV:
            // Whole-number division truncates toward zero; a zero operand gives 0 instead of a fault.
            return n == 0 ? 0 : level / n;
        case GateType::SUB:
            return level - n;
        case GateType::ADD:
            return level + n;
    }
    return level;  // a stored number outside the four types leaves the level as it is
}

const char* MultiplayerGate::Prefix(GateType type) {
    switch (type) {
        case GateType::MUL:
            return "<sprite=2>";  // contract text
        case GateType::DIV:
            return "<sprite=3>";  // contract text
        case GateType::SUB:
            return "<sprite=0>";  // contract text
        case GateType::ADD:
            return "<sprite=1>";  // contract text
    }
    return "";
}

std::string MultiplayerGate::LabelText(GateType type, int n) { return Prefix(type) + std::to_string(n); }

const std::shared_ptr<Material>& MultiplayerGate::MaterialFor(GateType type) const {
    switch (type) {
        case GateType::MUL:
            return mulMat;
        case GateType::DIV:
            return divMat;
        case GateType::SUB:
            return subMat;
        case GateType::ADD:
            return addMat;
    }
    // Returned by reference, so the empty pointer must outlive the call; a static one does.
    static const std::shared_ptr<Material> none;
    return none;
}

void MultiplayerGate::CheckContent(ContentCheck& check) const {
    // The gate shows its look: its label reads its type's sprite tag and N, its renderer has its type's material.
    const std::string want = LabelText(gateType, LEVEL_CHANGE);
    if (!label)
        check.Problem("MultiplayerGate.label", "no label; the gate would show " + ContentError::Quote(want));
    else if (label->text != want)
        check.Problem("MultiplayerGate.label", "the label reads " + ContentError::Quote(label->text) +
                                                   ", the gate's look is " + ContentError::Quote(want));
    const std::shared_ptr<Material>& mat = MaterialFor(gateType);
    // A gate without a renderer, or without a material for its type, is accepted. Materials are
    // compared as pointers, so an equal copy still counts as different.
    if (ren && mat && ren->material != mat)
        check.Problem("MultiplayerGate.ren", "the renderer does not show the material of its type (" +
                                                 (mat->assetPath().empty() ? mat->name : mat->assetPath()) + ")");
}

}  // namespace gr
