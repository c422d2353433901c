// The game's registry set-up: every class the game folders and the engine
// register is there once, and a component is found under the name its own
// class declares (the name content files use).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "flow/GameClasses.h"
#include "platform/content/Registry.h"

namespace gr {
namespace {

TEST(GameClasses, EachClassIsRegisteredOnceUnderItsOwnName) {
    Registry registry;
    RegisterGameClasses(registry);
    std::map<std::string, int> seen;
    for (const auto& info : registry.types()) {
        ++seen[info->name];
        if (info->kind == TypeInfo::Kind::Component) {
            ASSERT_TRUE(info->createComponent) << info->name;
            EXPECT_EQ(info->createComponent()->TypeName(), info->name);
        }
    }
    for (const auto& [name, count] : seen) EXPECT_EQ(count, 1) << name << " is registered " << count << " times";
    // One class of each game folder, the engine and the content types.
    for (const char* name : {"Gamemanager", "CharaterUpgradeSystem", "CharacterLevelUpData", "Enemy", "Slider3D",
                             "GameEvent", "UImanager", "ChangeCharacter", "SplineObjectPlacer", "Button", "Material"})
        EXPECT_NE(registry.Find(name), nullptr) << name;
}

}  // namespace
}  // namespace gr
