#pragma once
// One dot of the level bar: the image the HUD tints.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace gr {

template <class T>
class TypeBuilder;
class Image;

class LevelIcon : public Component {
    GR_COMPONENT(LevelIcon, 0)
public:
    Ref<Image> image;  // the dot image

    static void Describe(TypeBuilder<LevelIcon>& t);
};

}  // namespace gr
