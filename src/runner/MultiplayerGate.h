#pragma once
// An arithmetic gate on the track. It holds its operation and operand for the
// runner's contact handling, which applies it once; its look (the material of
// its type and the label with the type's sprite and N) is set when the gate
// is authored and saved with the level.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "runner/GateType.h"

namespace gr {

class ContentCheck;
template <class T>
class TypeBuilder;
class Label;
class Material;
class Renderer;

class MultiplayerGate : public Component {
    GR_COMPONENT(MultiplayerGate, 0)
public:
    GateType gateType = GateType::MUL;  // the gate's operation
    int LEVEL_CHANGE = 0;               // the operand N
    Ref<Label> label;                   // shows the operation and N on the gate
    std::shared_ptr<Material> mulMat;   // look of a MUL gate
    std::shared_ptr<Material> divMat;   // look of a DIV gate
    std::shared_ptr<Material> addMat;   // look of an ADD gate
    std::shared_ptr<Material> subMat;   // look of a SUB gate
    Ref<Renderer> ren;                  // the gate's renderer, whose material shows the type
    bool isActive = true;               // the gate still acts; cleared by the runner's first contact

    static void Describe(TypeBuilder<MultiplayerGate>& t);
    // Notes in `check` what validate finds wrong with this gate as authored.
    void CheckContent(ContentCheck& check) const;

    // The gate acts from the scene's start.
    void OnStart() override;
    // Authoring: gives the renderer the type's material and the label the type's sprite and N.
    void OnValidate();

    // The level L after a gate of `type` with operand N, in 64 bits (DIV by 0 gives 0).
    static long long Apply(GateType type, long long level, long long n);
    // The label's sprite tag for a type ("<sprite=2>" for MUL).
    static const char* Prefix(GateType type);
    // The text a gate shows: the type's sprite tag followed by N.
    static std::string LabelText(GateType type, int n);
    // This gate's material for its type (may be unset).
    const std::shared_ptr<Material>& MaterialFor(GateType type) const;
};

}  // namespace gr
