// The collection's classes as content names them: fields read from a scene
// file, records inside lists, and buttons wired to the screens' operations.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "collection/ChangeCharacter.h"
#include "collection/CharacterFreeUnlockSystem.h"
#include "collection/CharacterUnlockSystem.h"
#include "collection/EnableObjects.h"
#include "flow/ChangeEnvironment.h"
#include "flow/CharacterLevelUpData.h"
#include "flow/GameClasses.h"
#include "flow/LevelUpData.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

using namespace gr;
namespace fs = std::filesystem;

namespace {

// Runs the real content path instead of building objects in code: a test writes JSON files into a
// temporary folder, the loader turns them into a scene through the registered classes, and the
// test inspects the result. The two character files are written for each test, and scene files
// refer to them by their path inside the folder.
class CollectionClassesTest : public ::testing::Test {
protected:
    CollectionClassesTest() {
        // The process id keeps test processes that run side by side out of each other's folders;
        // the removal clears anything left by an earlier run with the same id.
        dir = fs::temp_directory_path() / ("gr-collection-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        RegisterGameClasses(registry);
        loader = std::make_unique<ContentLoader>(engine, registry, dir.string());
        engine.SetSceneBuilder(loader->Builder());
        // The store starts without ownership values, which the roster check in the scene test
        // relies on.
        engine.store().OpenInMemory();
        Write("characters/bruiser.json", R"({"type": "CharacterLevelUpData", "characterID": "bruiser"})");
        Write("characters/ninja.json", R"({"type": "CharacterLevelUpData", "characterID": "ninja", "icon": "icons/ninja"})");
    }
    ~CollectionClassesTest() override {
        engine.NewScene("");  // objects go before the loader and registry
        // The overload with an error code reports failure without throwing, which matters in a
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Creates the folders on the way. The stream is a temporary that closes at the end of its
    // statement, so the file is complete before a load can read it.
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }
    // Finds a component by the path of its object. The checks add the path to the failure text;
    // they are EXPECTs because ASSERT cannot be used in a function that returns a value.
    template <class T>
    T& Get(const std::string& path) {
        SceneObject* o = engine.activeScene().Find(path);
        EXPECT_NE(o, nullptr) << path;
        T* t = o ? o->GetComponent<T>() : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }

    fs::path dir;
    Registry registry;
    Engine engine;
    // Members are destroyed in reverse order, so the loader goes before the engine; this is why
    // the destructor empties the scene first.
    std::unique_ptr<ContentLoader> loader;
};

// References are given by object path and may point further down the file, as Unlock does with Bar
// and Icon. A field that expects a component gets the one on the named object, and one that
// expects an object gets the object itself.
TEST_F(CollectionClassesTest, ASceneFileSetsEveryScreenAndWiresItsButtons) {
    Write("scenes/Collection.json", R"json({"objects": [
      {"name": "Menu", "components": [{"type": "ChangeCharacter", "initialCharacter": "characters/bruiser.json",
         "selectButton": "Menu/Select", "characters": [{"chr": "characters/ninja.json", "id": -1}]}],
       "children": [{"name": "Select", "components": [{"type": "Button"}]}]},
      {"name": "Unlock", "components": [{"type": "CharacterUnlockSystem", "defaultPlayer": "characters/bruiser.json",
         "characterUnlockDatas": [{"character": "characters/ninja.json", "unlockPercentagePerLevel": [50, 100]}],
         "progressSlider": "Bar", "icon": "Icon", "sliderFillTime": 0.75, "sliderFillEase": "outQuad", "adfree": true}]},
      {"name": "Bar", "components": [{"type": "Slider", "maxValue": 100}]},
      {"name": "Icon", "components": [{"type": "Image"}]},
      {"name": "Offer", "components": [{"type": "CharacterFreeUnlockSystem", "skipButton": "Skip",
         "claimDatas": [{"level": 4, "leftCharacter": "characters/bruiser.json", "rightCharacter": "characters/ninja.json"}],
         "randomClaimDataEnabled": true}]},
      {"name": "Skip", "active": false},
      {"name": "SkipWire", "components": [{"type": "Button",
         "onClick": [{"target": "Offer", "component": "CharacterFreeUnlockSystem", "op": "ShowSkipButton"}]}]},
      {"name": "Switches", "components": [{"type": "EnableObjects", "defaultObject": "Bar",
         "objectsToEnable": [{"character": "characters/ninja.json", "objectToEnable": "Skip"}]}]},
      {"name": "Env", "components": [{"type": "ChangeEnvironment", "runOnlyInRuntime": false, "objectsToEnable": ["Skip"],
         "skyBoxMaterial": {"name": "night", "color": [0, 0, 0.2]}}]}
    ]})json");
    // An empty string means the load succeeded; otherwise the returned text appears in the
    // failure.
    ASSERT_EQ(engine.LoadSceneNow("Collection"), "");

    auto& menu = Get<ChangeCharacter>("Menu");
    ASSERT_TRUE(menu.initialCharacter);
    EXPECT_EQ(menu.initialCharacter->characterID, "bruiser");
    EXPECT_EQ(menu.selectButton.get(), &Get<Button>("Menu/Select"));
    // The authored roster gives way to the saved ownership values at scene start.
    ASSERT_EQ(menu.characters.size(), 1u);
    EXPECT_EQ(menu.characters[0].chr, menu.initialCharacter);

    auto& unlock = Get<CharacterUnlockSystem>("Unlock");
    ASSERT_EQ(unlock.characterUnlockDatas.size(), 1u);
    EXPECT_EQ(unlock.characterUnlockDatas[0].unlockPercentagePerLevel, (std::vector<int>{50, 100}));
    EXPECT_EQ(unlock.progressSlider.get(), &Get<Slider>("Bar"));
    EXPECT_FLOAT_EQ(unlock.sliderFillTime, 0.75f);
    // The ease is written as a name in the file and must arrive as the matching enum value.
    EXPECT_EQ(unlock.sliderFillEase, Ease::OutQuad);
    EXPECT_TRUE(unlock.adfree);
    EXPECT_EQ(unlock.icon->sprite.name, "icons/ninja");  // the target, chosen at scene start

    auto& offer = Get<CharacterFreeUnlockSystem>("Offer");
    ASSERT_EQ(offer.claimDatas.size(), 1u);
    EXPECT_EQ(offer.claimDatas[0].level, 4);
    EXPECT_EQ(offer.claimDatas[0].rightCharacter->characterID, "ninja");
    EXPECT_TRUE(offer.randomClaimDataEnabled);

    auto& switches = Get<EnableObjects>("Switches");
    ASSERT_EQ(switches.objectsToEnable.size(), 1u);
    EXPECT_EQ(switches.objectsToEnable[0].character->characterID, "ninja");
    EXPECT_EQ(switches.objectsToEnable[0].objectToEnable.get(), engine.activeScene().Find("Skip"));

    auto& env = Get<ChangeEnvironment>("Env");
    EXPECT_FALSE(env.runOnlyInRuntime);
    // The material is written inline in the scene file, unlike the characters, which are named by
    // file path.
    ASSERT_TRUE(env.skyBoxMaterial);
    EXPECT_EQ(env.skyBoxMaterial->name, "night");
    ASSERT_EQ(env.objectsToEnable.size(), 1u);

    // Preview-only environment: Skip stays hidden until its wired button shows it.
    EXPECT_FALSE(engine.activeScene().Find("Skip")->activeSelf());
    // Runs the whole wiring: the button finds Offer, then the component by its type name, then the
    // operation "ShowSkipButton".
    ASSERT_TRUE(Get<Button>("SkipWire").Click());
    EXPECT_TRUE(engine.activeScene().Find("Skip")->activeSelf());
}

// Both names are the strings that scene files use in onClick entries, so renaming one in the
// registry breaks content that still has the old name.
struct OpCase {
    const char* type;
    const char* op;
};

void PrintTo(const OpCase& c, std::ostream* os) { *os << c.type << "." << c.op; }

class CollectionOpsTest : public CollectionClassesTest, public ::testing::WithParamInterface<OpCase> {};

// Checks that the operation is registered under its name without calling it, so no scene is
// needed.
TEST_P(CollectionOpsTest, ButtonsCanBeWiredToTheOperation) {
    const TypeInfo* info = registry.Find(GetParam().type);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->FindOp(GetParam().op), nullptr);
}

// These are the operations that buttons may name. ShowSkipButton is not among them because the
// scene test above already clicks through to it.
INSTANTIATE_TEST_SUITE_P(
    Wiring, CollectionOpsTest,
    ::testing::Values(OpCase{"ChangeCharacter", "ChangeSkin"}, OpCase{"ChangeCharacter", "Next"},
                      OpCase{"ChangeCharacter", "Prev"}, OpCase{"ChangeCharacter", "Select"},
                      OpCase{"ChangeCharacter", "Claim"}, OpCase{"CharacterUnlockSystem", "ShowAds"},
                      OpCase{"CharacterUnlockSystem", "ClaimItem"}, OpCase{"CharacterUnlockSystem", "OnLevelComplete"},
                      OpCase{"CharacterFreeUnlockSystem", "ClaimLeftItem"},
                      OpCase{"CharacterFreeUnlockSystem", "ClaimRightItem"},
                      OpCase{"CharacterFreeUnlockSystem", "OnGameOver"}, OpCase{"EnableObjects", "UpdateItems"}),
    [](const ::testing::TestParamInfo<OpCase>& p) {
        // GoogleTest accepts letters, digits and underscores in these names, so type and operation
        // are joined by an underscore here and not by the dot that PrintTo uses.
        return std::string(p.param.type) + "_" + p.param.op;
    });

}  // namespace
