#pragma once
// A floating text, such as the level change above the runner: its label is
// set right after it is spawned, and its floating animation removes it at
// the end.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;
class Label;

class FlyingText : public Component {
    GR_COMPONENT(FlyingText, 0)
public:
    Ref<Label> textLabel;  // the floating text

    static void Describe(TypeBuilder<FlyingText>& t);

    // Sets the floating text.
    void UpdateLabel(const std::string& txt);
    // Removes this text's object, children included, at the end of the frame.
    void DestroyObject();
};

}  // namespace gr
