// Content files: every field kind, references, template instances, clones,
// wired events, shared assets, and the messages for damaged content.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/content/ContentLoader.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"

using namespace gr;
namespace fs = std::filesystem;

namespace {

enum class Shade { Pale, Mid, Deep };
// Pairs values with the names used in content files. A file may write the name, as in "Deep", or
// the number, as in 0 for Pale.
GR_ENUM(Shade, {{Shade::Pale, "Pale"}, {Shade::Mid, "Mid"}, {Shade::Deep, "Deep"}})

// A plain record inside lists.
struct Step {
    // A key missing from a list entry leaves the initializer written here, so {"id": 4} gives a
    // scale of 1.
    int id = 0;
    float scale = 1;
    TemplateRef objectToSpawn;
    // The text passed to Field is the key in the file and also appears in error messages, as in
    // "Sheet.steps[1].objectToSpawn". Renaming one breaks the content written in these tests as
    // well as the expected messages.
    static void Describe(TypeBuilder<Step>& t) {
        t.Field("id", &Step::id).Field("scale", &Step::scale).Field("objectToSpawn", &Step::objectToSpawn);
    }
};

// A data asset.
class Sheet : public Asset {
public:
    Sprite icon;
    std::string characterID;
    std::vector<Step> steps;
    float factor = 1;
    // Left out of Describe, so a content file cannot set it. It stays a plain count of how often
    // the loader enabled the asset.
    int enables = 0;  // times OnAssetEnable ran
    void OnAssetEnable() override { ++enables; }
    static void Describe(TypeBuilder<Sheet>& t) {
        t.Field("icon", &Sheet::icon)
            .Field("characterID", &Sheet::characterID)
            .Field("steps", &Sheet::steps)
            .Field("factor", &Sheet::factor);
    }
};

// A record that holds a reference and an event (remapped inside clones).
struct Hook {
    // Sits inside a list inside a component, so copying a template has to look for references two
    // levels down to point this at the copy's own part.
    Ref<SceneObject> where;
    Event<> callBack;
    static void Describe(TypeBuilder<Hook>& t) { t.Field("where", &Hook::where).Field("callBack", &Hook::callBack); }
};

// The target of wired calls and of references.
class Receiver : public Component {
    GR_COMPONENT(Receiver, 0)
public:
    // A path in the file, a live reference after loading. The path is resolved against the tree
    // being built, the scene's or the template's.
    Ref<SceneObject> target;
    std::vector<Hook> hooks;
    int hits = 0;
    int lastInt = 0;
    float lastFloat = 0;
    bool lastBool = false;
    std::string lastText;
    // Keeps the order of the calls, which the counters and last values cannot show.
    std::vector<std::string> calls;
    void Hit() {
        ++hits;
        calls.push_back("Hit");
    }
    void TakeInt(int v) {
        lastInt = v;
        calls.push_back("TakeInt");
    }
    void TakeFloat(float v) {
        lastFloat = v;
        calls.push_back("TakeFloat");
    }
    void TakeBool(bool v) {
        lastBool = v;
        calls.push_back("TakeBool");
    }
    void TakeText(const std::string& v) {
        lastText = v;
        calls.push_back("TakeText");
    }
    // The order of registration is visible outside: the messages for an unknown field or operation
    // list the names in this order, "target, hooks" and "Hit, TakeInt, TakeFloat, TakeBool,
    // TakeText". The recording members are not registered.
    static void Describe(TypeBuilder<Receiver>& t) {
        t.Field("target", &Receiver::target)
            .Field("hooks", &Receiver::hooks)
            .Op("Hit", &Receiver::Hit)
            .Op("TakeInt", &Receiver::TakeInt)
            .Op("TakeFloat", &Receiver::TakeFloat)
            .Op("TakeBool", &Receiver::TakeBool)
            .Op("TakeText", &Receiver::TakeText);
    }
};

// One field of every kind, with defaults a load must keep when absent.
class Sampler : public Component {
    GR_COMPONENT(Sampler, 0)
public:
    // The defaults here differ from what the tests write, so a field that was skipped while
    // loading cannot pass for one that was read.
    int count = 7;
    float speed = 2.5f;
    bool flag = false;
    std::string label = "none";
    vec2 size{1, 2};
    vec3 offset{0, 0, 0};
    // The identity, with w first. In a file the same field is written as three angles in degrees,
    // such as [0, 0, 90].
    quat turn{1, 0, 0, 0};
    Color tint{0.5f, 0.5f, 0.5f, 1};
    // Mid is neither the Deep that is read by name nor the Pale that is read by number, so both
    // ways of writing the field are seen to change it.
    Shade shade = Shade::Mid;
    Ease ease = Ease::OutQuad;
    // Not empty, so that an "icon" of "" in a file can be told from an absent one.
    Sprite icon{"default"};
    std::shared_ptr<Material> mat;
    Ref<SceneObject> other;
    Ref<Transform> bone;
    Ref<Receiver> receiver;
    std::shared_ptr<Sheet> sheet;
    TemplateRef prefab;
    // Starts with two entries so that "numbers": [] has something to clear; an empty default could
    // not show the difference between an empty list and a missing key.
    std::vector<int> numbers{1, 2};
    std::vector<Step> steps;
    // The three events pass nothing, a whole number and a text. Between them they cover calls that
    // need a constant and calls that take what the event passes.
    Event<> fired;
    Event<int> counted;
    Event<const std::string&> named;
    // Registers the members under the keys used in the scene texts below. The same names, behind
    // "Sampler.", are what the messages for damaged content point at.
    static void Describe(TypeBuilder<Sampler>& t) {
        t.Field("count", &Sampler::count)
            .Field("speed", &Sampler::speed)
            .Field("flag", &Sampler::flag)
            .Field("label", &Sampler::label)
            .Field("size", &Sampler::size)
            .Field("offset", &Sampler::offset)
            .Field("turn", &Sampler::turn)
            .Field("tint", &Sampler::tint)
            .Field("shade", &Sampler::shade)
            .Field("ease", &Sampler::ease)
            .Field("icon", &Sampler::icon)
            .Field("mat", &Sampler::mat)
            .Field("other", &Sampler::other)
            .Field("bone", &Sampler::bone)
            .Field("receiver", &Sampler::receiver)
            .Field("sheet", &Sampler::sheet)
            .Field("prefab", &Sampler::prefab)
            .Field("numbers", &Sampler::numbers)
            .Field("steps", &Sampler::steps)
            .Field("fired", &Sampler::fired)
            .Field("counted", &Sampler::counted)
            .Field("named", &Sampler::named);
    }
};

// Allows for the rounding of values that went through angles and quaternions. Values copied
// straight from the file are compared exactly elsewhere.
bool Near(vec3 a, vec3 b) { return glm::length(a - b) < 1e-4f; }

class ContentLoaderTest : public ::testing::Test {
protected:
    ContentLoaderTest() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process number keep tests that run side by side out of each
        // other's folders. The folder is still cleared first, because process numbers come round
        // again.
        dir = fs::temp_directory_path() / ("gr-content-" + std::string(test->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The types are registered before the loader is made and before a scene is loaded: a class
        // that is not in the registry is reported as unknown.
        AddContentTypes(registry);
        registry.AddComponent<Sampler>();
        registry.AddComponent<Receiver>();
        registry.AddRecord<Step>("Step");
        registry.AddRecord<Hook>("Hook");
        registry.AddAsset<Sheet>("Sheet");
        loader = std::make_unique<ContentLoader>(engine, registry, dir.string());
        // From here on the engine builds scenes through the loader, so LoadSceneNow("Kinds") ends
        // up reading scenes/Kinds.json in the test's folder.
        engine.SetSceneBuilder(loader->Builder());
        engine.store().OpenInMemory();
    }
    ~ContentLoaderTest() override {
        // Members are destroyed in reverse order, the loader first, then the engine, then the
        // registry. Switching to an empty scene gets rid of the loaded objects while all three
        // still exist.
        engine.NewScene("");  // objects go before the loader and registry
        std::error_code ec;
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the whole run.
        fs::remove_all(dir, ec);
    }
    // Makes the missing folders and replaces a file that is already there. The stream is a
    // temporary, so the text is flushed and the file closed before the next statement can load it.
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }
    // Loads a scene into the engine, failing the test on an error.
    Scene& Load(const std::string& name) {
        // An empty text means success. On an error the expectation fails but the test goes on with
        // the scene that was active before, since a failed load does not replace it.
        std::string error = engine.LoadSceneNow(name);
        EXPECT_EQ(error, "");
        return engine.activeScene();
    }
    SceneObject* Find(const std::string& path) {
        // A missing object fails the test with its path in the message, and null is still
        // returned. Tests that need to stop at that point assert on the result.
        SceneObject* o = engine.activeScene().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }

    // The order of these four members matters: the loader is built from the registry and the
    // engine, so it stands last and goes first.
    fs::path dir;
    Registry registry;
    Engine engine;
    std::unique_ptr<ContentLoader> loader;
};

TEST_F(ContentLoaderTest, EveryFieldKindReadsAndAbsentFieldsKeepTheirDefaults) {
    // Eight hex digits, of which the last two are the alpha: 80 is 128, so alpha is read as 128 /
    // 255, about 0.502.
    Write("materials/red.json", R"({"type": "Material", "name": "red", "color": "#FF000080"})");
    Write("templates/gem.json", R"({"template": {"name": "Gem"}})");
    // The second step leaves out its scale and its template, which checks defaults inside a record
    // in a list in an asset.
    Write("sheets/hero.json", R"({"type": "Sheet", "characterID": "hero", "icon": "icons/hero",
        "steps": [{"id": 1, "scale": 0.5, "objectToSpawn": "templates/gem.json"}, {"id": 4}]})");
    // "Full" names "Plain", which stands later in the file, and parts below itself that are not
    // built yet when its own components are read. "Untouched" writes no field, so its Sampler must
    // come out as constructed.
    Write("scenes/Kinds.json", R"json({"objects": [
      {"name": "Full", "active": false, "tag": "Player", "layer": 9,
       "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "components": [{"type": "Sampler", "count": -12, "speed": 0.25, "flag": true, "label": "hello",
         "size": [3, 4], "offset": [5, 6, 7], "turn": [0, 0, 90], "tint": [0.1, 0.2, 0.3],
         "shade": "Deep", "ease": "inOutBack", "icon": "", "mat": "materials/red.json",
         "other": "Plain", "bone": "Full/Arm/Hand", "receiver": "Full/Arm", "sheet": "sheets/hero.json",
         "prefab": "templates/gem.json", "numbers": [], "steps": [{"id": 2, "scale": 3}]}],
       "children": [{"name": "Arm", "components": [{"type": "Receiver"}], "children": [{"name": "Hand"}]}]},
      {"name": "Plain", "components": [{"type": "Sampler", "shade": 0, "tint": "#336699", "mat": {"name": "inline", "color": [0, 1, 0, 1]}}]},
      {"name": "Untouched", "components": [{"type": "Sampler", "enabled": false}]}
    ]})json");
    Load("Kinds");
    SceneObject* full = Find("Full");
    ASSERT_TRUE(full);
    // The object is inactive and was still found, so a search by path does not skip inactive
    // objects.
    EXPECT_FALSE(full->activeSelf());
    EXPECT_EQ(full->tag(), "Player");
    EXPECT_EQ(full->layer(), 9);
    EXPECT_TRUE(Near(full->transform().localPosition(), {1, 2, 3}));
    // A quarter turn about y carries the forward axis onto +x. Checking the direction tests the
    // sense of the rotation as well as its size.
    EXPECT_TRUE(Near(full->transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(full->transform().localScale(), {2, 2, 2}));

    auto* s = full->GetComponent<Sampler>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->count, -12);
    EXPECT_FLOAT_EQ(s->speed, 0.25f);
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(s->label, "hello");
    EXPECT_EQ(s->size, vec2(3, 4));
    EXPECT_EQ(s->offset, vec3(5, 6, 7));
    // 90 degrees about z takes +x to +y; a turn read in radians or with the wrong sign would miss
    // it.
    EXPECT_TRUE(Near(s->turn * vec3(1, 0, 0), {0, 1, 0}));
    // Three numbers leave the alpha at 1, although the file gives none.
    EXPECT_EQ(s->tint, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(s->shade, Shade::Deep);
    EXPECT_EQ(s->ease, Ease::InOutBack);
    EXPECT_TRUE(s->icon.empty());
    ASSERT_TRUE(s->mat);
    EXPECT_EQ(s->mat->name, "red");
    EXPECT_FLOAT_EQ(s->mat->color.a, 128.f / 255.f);
    EXPECT_EQ(s->other.get(), Find("Plain"));
    // The same path syntax serves three kinds of reference. An object field gives the object, a
    // Transform field gives its transform, and a component field gives the component found on it.
    EXPECT_EQ(s->bone.get(), &Find("Full/Arm/Hand")->transform());
    EXPECT_EQ(s->receiver.get(), Find("Full/Arm")->GetComponent<Receiver>());
    ASSERT_TRUE(s->sheet);
    EXPECT_EQ(s->sheet->characterID, "hero");
    EXPECT_EQ(s->sheet->icon.name, "icons/hero");
    ASSERT_EQ(s->sheet->steps.size(), 2u);
    // Two fields in different files name the same template path and get the same template, not two
    // copies of it.
    EXPECT_EQ(s->sheet->steps[0].objectToSpawn.get(), s->prefab.get());
    EXPECT_EQ(s->sheet->steps[1].id, 4);
    EXPECT_FLOAT_EQ(s->sheet->steps[1].scale, 1);  // absent in a record: its default
    EXPECT_EQ(s->sheet->assetPath(), "sheets/hero.json");
    ASSERT_TRUE(s->prefab);
    EXPECT_EQ(s->prefab->root().name(), "Gem");
    EXPECT_TRUE(s->numbers.empty());
    ASSERT_EQ(s->steps.size(), 1u);
    EXPECT_EQ(s->steps[0].id, 2);

    auto* plain = Find("Plain")->GetComponent<Sampler>();
    EXPECT_EQ(plain->shade, Shade::Pale);  // by number
    // Six hex digits without an alpha pair also give an alpha of 1.
    EXPECT_EQ(plain->tint, (Color{0x33 / 255.f, 0x66 / 255.f, 0x99 / 255.f, 1}));
    ASSERT_TRUE(plain->mat);
    EXPECT_EQ(plain->mat->name, "inline");
    // A material written in place belongs to no file, so its path is empty, while the sheet above
    // knows its own.
    EXPECT_TRUE(plain->mat->assetPath().empty());

    // A Sampler made without the loader supplies the expected defaults, so changing an initializer
    // in the class does not break these checks.
    Sampler fresh;
    auto* untouched = Find("Untouched")->GetComponent<Sampler>();
    EXPECT_FALSE(untouched->enabled());
    EXPECT_EQ(untouched->count, fresh.count);
    EXPECT_EQ(untouched->speed, fresh.speed);
    EXPECT_EQ(untouched->label, fresh.label);
    EXPECT_EQ(untouched->size, fresh.size);
    EXPECT_EQ(untouched->tint, fresh.tint);
    EXPECT_EQ(untouched->shade, fresh.shade);
    EXPECT_EQ(untouched->ease, fresh.ease);
    EXPECT_EQ(untouched->icon, fresh.icon);
    EXPECT_EQ(untouched->numbers, fresh.numbers);
    EXPECT_FALSE(untouched->other);
    EXPECT_FALSE(untouched->sheet);
    // An event missing from the file has no calls wired to it.
    EXPECT_EQ(untouched->fired.wiredCount(), 0u);
}

TEST_F(ContentLoaderTest, ReferencesResolveForwardAndIntoTemplateInstances) {
    // The template's root is called Body, but the scene names its copy Hero, so the paths below
    // begin with the name that the copy has in the scene.
    Write("templates/body.json", R"({"template": {"name": "Body", "children": [
        {"name": "Hand", "components": [{"type": "Receiver"}]}]}})");
    // First stands before everything it refers to, including a part that comes out of a template
    // and a child added to the instance. Its references can be resolved only once the whole tree
    // has been built.
    Write("scenes/Refs.json", R"({"objects": [
      {"name": "First", "components": [{"type": "Sampler", "other": "Later/Deep", "receiver": "Hero/Hand",
                                        "bone": "Hero/Extra"}]},
      {"name": "Later", "children": [{"name": "Deep"}]},
      {"name": "Hero", "instance": "templates/body.json", "children": [{"name": "Extra"}]}
    ]})");
    Load("Refs");
    auto* s = Find("First")->GetComponent<Sampler>();
    EXPECT_EQ(s->other.get(), Find("Later/Deep"));
    EXPECT_EQ(s->receiver.get(), Find("Hero/Hand")->GetComponent<Receiver>());
    EXPECT_EQ(s->bone.get(), &Find("Hero/Extra")->transform());
    // The reference points into the scene's copy, not into the template.
    TemplateRef body = loader->cache().FindTemplate("templates/body.json");
    ASSERT_TRUE(body);
    // Both Receivers exist, and a path resolved in the wrong tree would also give a valid pointer.
    // Comparing the two is what shows the difference.
    EXPECT_NE(s->receiver.get(), body->root().transform().Find("Hand")->object().GetComponent<Receiver>());
}

TEST_F(ContentLoaderTest, TemplateInstanceTakesOverridesAndLeavesTheTemplateAlone) {
    // Gives a value for each case below: a count that Gate A overrides, a label that it leaves
    // alone, and a tag and a position that Gate B inherits.
    Write("templates/gate.json", R"({"template": {"name": "Gate", "tag": "Gate", "position": [0, 0, 1],
        "components": [{"type": "Sampler", "count": 3, "label": "from template"}, {"type": "Receiver"}]}})");
    // "position" and "layer" replace the root's own values, and "set" reaches into a component
    // that the template already has. Its path "Target" is resolved in the scene, since it is the
    // scene that writes it.
    Write("scenes/Inst.json", R"({"objects": [
      {"name": "Target"},
      {"name": "Gate A", "instance": "templates/gate.json", "position": [4, 0, 0], "layer": 2,
       "set": {"Sampler": {"count": 9, "other": "Target"}}},
      {"name": "Gate B", "instance": "templates/gate.json"}
    ]})");
    Load("Inst");
    SceneObject* a = Find("Gate A");
    SceneObject* b = Find("Gate B");
    auto* sa = a->GetComponent<Sampler>();
    auto* sb = b->GetComponent<Sampler>();
    EXPECT_EQ(sa->count, 9);
    // Setting one field of a component leaves the template's values in its other fields.
    EXPECT_EQ(sa->label, "from template");
    EXPECT_EQ(sa->other.get(), Find("Target"));
    EXPECT_EQ(a->tag(), "Gate");
    EXPECT_EQ(a->layer(), 2);
    EXPECT_TRUE(Near(a->transform().localPosition(), {4, 0, 0}));
    EXPECT_NE(a->GetComponent<Receiver>(), nullptr);
    // Gate B comes after Gate A in the file, so a change of Gate A that leaked into the template
    // would show up here as a count of 9.
    EXPECT_EQ(sb->count, 3);
    EXPECT_FALSE(sb->other);
    EXPECT_TRUE(Near(b->transform().localPosition(), {0, 0, 1}));
    // The cached template is checked itself as well, because later scenes would be built from it.
    EXPECT_EQ(loader->cache().FindTemplate("templates/gate.json")->root().GetComponent<Sampler>()->count, 3);
}

TEST_F(ContentLoaderTest, ClonesPointAtTheirOwnPartsAndCallTheirOwnOperations) {
    // Paths inside a template begin with the name of its own root. They occur here as plain
    // fields, in a record in a list, and in the targets of wired calls, and copying has to
    // redirect them in each of these places.
    Write("templates/gem.json", R"({"template": {"name": "Gem",
        "components": [{"type": "Receiver", "target": "Gem/Model",
                        "hooks": [{"where": "Gem/Model", "callBack": [{"target": "Gem", "component": "Receiver", "op": "Hit"}]}]},
                       {"type": "Sampler", "bone": "Gem/Model", "receiver": "Gem",
                        "fired": [{"target": "Gem", "component": "Receiver", "op": "Hit"}]}],
        "children": [{"name": "Model"}]}})");
    std::string error;
    // Gives null and fills in the error if loading fails. No scene is involved: the template is
    // loaded by itself and placed by hand below.
    TemplateRef gem = loader->LoadTemplate("templates/gem.json", error);
    ASSERT_TRUE(gem) << error;
    engine.NewScene("live");
    // Two copies from one template, so that a reference still pointing at the template, or at the
    // other copy, gives a different object from the one expected.
    SceneObject* one = engine.Instantiate(*gem, vec3(0), quat(1, 0, 0, 0));
    SceneObject* two = engine.Instantiate(*gem, vec3(5, 0, 0), quat(1, 0, 0, 0));
    for (SceneObject* o : {one, two}) {
        SceneObject* model = &o->transform().Find("Model")->object();
        EXPECT_EQ(o->GetComponent<Receiver>()->target.get(), model);
        EXPECT_EQ(o->GetComponent<Sampler>()->bone.get(), &model->transform());
        EXPECT_EQ(o->GetComponent<Sampler>()->receiver.get(), o->GetComponent<Receiver>());
        // Stops the test before the first hook is used if the list was not copied.
        ASSERT_EQ(o->GetComponent<Receiver>()->hooks.size(), 1u);
        EXPECT_EQ(o->GetComponent<Receiver>()->hooks[0].where.get(), model);
    }
    // Calls through the first copy's event must reach its own Receiver: the hits go to 1 and 0.
    // The second copy's hook then makes them 1 and 1, while the template's Receiver stays at 0.
    one->GetComponent<Sampler>()->fired.Invoke();
    EXPECT_EQ(one->GetComponent<Receiver>()->hits, 1);
    EXPECT_EQ(two->GetComponent<Receiver>()->hits, 0);
    two->GetComponent<Receiver>()->hooks[0].callBack.Invoke();
    EXPECT_EQ(one->GetComponent<Receiver>()->hits, 1);
    EXPECT_EQ(two->GetComponent<Receiver>()->hits, 1);
    EXPECT_EQ(gem->root().GetComponent<Receiver>()->hits, 0);
}

TEST_F(ContentLoaderTest, TemplatesNestInstancesAndVariantsOfOtherTemplates) {
    // The innermost of three templates. The two below are built from it, one by holding two
    // copies, the other by extending it.
    Write("templates/gem.json", R"({"template": {"name": "Gem", "components": [{"type": "Sampler", "count": 1}],
        "children": [{"name": "Model", "components": [{"type": "Receiver"}]}]}})");
    // A row holds two gems and points at the second one's model.
    Write("templates/row.json", R"({"template": {"name": "Row",
        "components": [{"type": "Sampler", "receiver": "Row/Right/Model", "other": "Row/Left"}],
        "children": [{"name": "Left", "instance": "templates/gem.json"},
                     {"name": "Right", "instance": "templates/gem.json", "position": [2, 0, 0],
                      "set": {"Sampler": {"count": 2, "other": "Row/Left"}}}]}})");
    // A variant: a gem with other settings and one more child.
    Write("templates/bigGem.json", R"({"template": {"name": "BigGem", "instance": "templates/gem.json",
        "scale": [3, 3, 3], "set": {"Sampler": {"count": 30, "bone": "BigGem/Model"}}, "children": [{"name": "Glow"}]}})");
    // The scene calls its copy "Row 1" although the paths in the template begin with "Row". They
    // must still find their parts, so they cannot be looked up by name in the finished scene.
    Write("scenes/Nest.json", R"({"objects": [
      {"name": "Row 1", "instance": "templates/row.json"},
      {"name": "Big", "instance": "templates/bigGem.json"}
    ]})");
    Load("Nest");
    auto* row = Find("Row 1")->GetComponent<Sampler>();
    EXPECT_EQ(row->receiver.get(), Find("Row 1/Right/Model")->GetComponent<Receiver>());
    EXPECT_EQ(row->other.get(), Find("Row 1/Left"));
    auto* right = Find("Row 1/Right")->GetComponent<Sampler>();
    EXPECT_EQ(right->count, 2);
    // Written in the "set" of a nested instance, but resolved from the row that contains it: the
    // text stands in the row's file, and the gem knows nothing of a Left.
    EXPECT_EQ(right->other.get(), Find("Row 1/Left"));
    // The "set" on the right gem changes neither its neighbour nor the shared template, so the
    // left one keeps the count of 1.
    EXPECT_EQ(Find("Row 1/Left")->GetComponent<Sampler>()->count, 1);
    EXPECT_TRUE(Near(Find("Row 1/Right")->transform().localPosition(), {2, 0, 0}));
    SceneObject* big = Find("Big");
    EXPECT_EQ(big->GetComponent<Sampler>()->count, 30);
    // The variant's root replaces the gem's, so "BigGem/Model" finds the child that came from the
    // gem's file.
    EXPECT_EQ(big->GetComponent<Sampler>()->bone.get(), &Find("Big/Model")->transform());
    EXPECT_TRUE(Near(big->transform().localScale(), {3, 3, 3}));
    EXPECT_NE(Find("Big/Glow"), nullptr);
    std::vector<Sampler*> samplers;
    big->GetComponents(samplers);
    // "set" changed the Sampler that the gem brought along; adding a second one with the new
    // values would also have passed the count check above.
    EXPECT_EQ(samplers.size(), 1u);
}

// A template names objects of the scene it is placed in with paths from "/": each copy finds
// them in its own scene, while the template's own paths in the same field still name the
// copy's parts. A template built on such a template carries them on, and a field it writes
// itself replaces what the inner one left to the scene.
TEST_F(ContentLoaderTest, TemplatesNameSceneObjectsFromTheSceneTheyArePlacedIn) {
    // Mixes both kinds of path, even within one event: "/Stage" is looked up in the scene,
    // "Rig/Hand" in the copy. The hook on the child does the same one level down.
    Write("templates/rig.json", R"({"template": {"name": "Rig",
        "components": [{"type": "Sampler", "other": "/Stage/Spot", "receiver": "Rig/Hand", "count": 4,
                        "fired": [{"target": "/Stage", "component": "Receiver", "op": "Hit"},
                                  {"target": "Rig/Hand", "component": "Receiver", "op": "TakeInt", "arg": 2}]}],
        "children": [{"name": "Hand", "components": [{"type": "Receiver",
                      "hooks": [{"where": "/Stage/Spot", "callBack": [{"target": "Rig/Hand", "component": "Receiver", "op": "Hit"}]}]}]}]}})");
    // "other" was left to the scene by the inner template and now names a part of this one, while
    // "bone" goes the opposite way and is newly left to the scene.
    Write("templates/bigRig.json", R"({"template": {"name": "BigRig", "instance": "templates/rig.json",
        "set": {"Sampler": {"other": "BigRig/Hand", "bone": "/Stage"}}}})");
    Write("templates/holder.json", R"({"template": {"name": "Holder",
        "children": [{"name": "Inner", "instance": "templates/rig.json"}]}})");
    // Left stands before Stage, so scene paths of an instance also have to wait until the whole
    // scene is there. Box holds the rig one template deeper.
    Write("scenes/Show.json", R"({"objects": [
      {"name": "Left", "instance": "templates/rig.json"},
      {"name": "Stage", "components": [{"type": "Receiver"}], "children": [{"name": "Spot"}]},
      {"name": "Right", "instance": "templates/rig.json", "set": {"Sampler": {"count": 9}}},
      {"name": "Big", "instance": "templates/bigRig.json"},
      {"name": "Box", "instance": "templates/holder.json"}
    ]})");
    Load("Show");
    SceneObject* spot = Find("Stage/Spot");
    auto* stage = Find("Stage")->GetComponent<Receiver>();
    // The three copies come straight from the template, with a changed field, and from inside
    // another template. The scene paths must survive each way.
    for (const char* copy : {"Left", "Right", "Box/Inner"}) {
        SCOPED_TRACE(copy);
        auto* s = Find(copy)->GetComponent<Sampler>();
        auto* hand = Find(std::string(copy) + "/Hand")->GetComponent<Receiver>();
        EXPECT_EQ(s->other.get(), spot);
        EXPECT_EQ(s->receiver.get(), hand);
        ASSERT_EQ(hand->hooks.size(), 1u);
        EXPECT_EQ(hand->hooks[0].where.get(), spot);
        // The one Stage is shared by the copies, so its hits add up over the loop and just the
        // increase is checked. Each copy has its own hand, whose hits must be exactly 1.
        const int stageHits = stage->hits;
        s->fired.Invoke();
        EXPECT_EQ(stage->hits, stageHits + 1);
        EXPECT_EQ(hand->lastInt, 2);
        hand->hooks[0].callBack.Invoke();
        EXPECT_EQ(hand->hits, 1);
    }
    EXPECT_EQ(Find("Left")->GetComponent<Sampler>()->count, 4);
    EXPECT_EQ(Find("Right")->GetComponent<Sampler>()->count, 9);
    auto* big = Find("Big")->GetComponent<Sampler>();
    // The field that the variant wrote wins. If the inner template's path were still applied
    // afterwards, this would be the Spot on the stage.
    EXPECT_EQ(big->other.get(), Find("Big/Hand"));
    EXPECT_EQ(big->bone.get(), &Find("Stage")->transform());
    // Not mentioned by the variant, so it comes from the rig and points at this copy's hand.
    EXPECT_EQ(big->receiver.get(), Find("Big/Hand")->GetComponent<Receiver>());
    // The template itself keeps those fields unread: it belongs to no scene.
    TemplateRef rig = loader->cache().FindTemplate("templates/rig.json");
    ASSERT_TRUE(rig);
    // In the scene the same field points at the Spot, so this shows that placing a copy did not
    // write its result back to the template.
    EXPECT_FALSE(rig->root().GetComponent<Sampler>()->other);
    // One of the two calls names a part of the template itself, yet the count is 0: an event with
    // a scene path among its calls is held back as a whole, which keeps the calls in order once it
    // is read.
    EXPECT_EQ(rig->root().GetComponent<Sampler>()->fired.wiredCount(), 0u);
    // A template that names scene objects counts as sound by itself; whether they exist is decided
    // by the scenes that place it.
    EXPECT_EQ(loader->ValidateAll(), std::vector<std::string>{});
}

// A child of an instance named like one that its template gave changes that child: its
// placement, the fields of its components, more components and children, and so on down;
// a child of another name is added. The template stays as it was.
TEST_F(ContentLoaderTest, AnInstanceChangesTheChildrenItsTemplateGaveIt) {
    // Two levels of children with components, and a Boss that refers to the deeper one, so that a
    // change can be followed down and a reference checked across it.
    Write("templates/frame.json", R"({"template": {"name": "Frame", "children": [
        {"name": "Track", "position": [0, 0, 1], "components": [{"type": "Sampler", "count": 1, "label": "track"}],
         "children": [{"name": "End", "components": [{"type": "Sampler", "count": 2}]}]},
        {"name": "Boss", "components": [{"type": "Receiver", "target": "Frame/Track/End"}]}]}})");
    // Track and End match children of the template and change them. Gem and Extra match none and
    // are added, one inside a changed child and one at the top.
    Write("scenes/Levels.json", R"({"objects": [
      {"name": "Level1", "instance": "templates/frame.json", "children": [
        {"name": "Track", "position": [0, 0, 5], "set": {"Sampler": {"count": 10, "other": "Level1/Boss"}},
         "components": [{"type": "Receiver"}],
         "children": [{"name": "End", "set": {"Sampler": {"count": 20}}}, {"name": "Gem"}]},
        {"name": "Extra", "components": [{"type": "Sampler", "count": 30}]}]},
      {"name": "Level2", "instance": "templates/frame.json"}
    ]})");
    Load("Levels");
    SceneObject* track = Find("Level1/Track");
    // Matching is by name at each level. If End had been added rather than matched, there would be
    // three children here.
    EXPECT_EQ(track->transform().childCount(), 2u);  // End and the added Gem
    EXPECT_TRUE(Near(track->transform().localPosition(), {0, 0, 5}));
    auto* sampler = track->GetComponent<Sampler>();
    EXPECT_EQ(sampler->count, 10);
    EXPECT_EQ(sampler->label, "track");
    // The path is written in the scene and finds an object that the template brought along.
    EXPECT_EQ(sampler->other.get(), Find("Level1/Boss"));
    EXPECT_NE(track->GetComponent<Receiver>(), nullptr);
    EXPECT_EQ(Find("Level1/Track/End")->GetComponent<Sampler>()->count, 20);
    EXPECT_NE(Find("Level1/Track/Gem"), nullptr);
    EXPECT_EQ(Find("Level1/Extra")->GetComponent<Sampler>()->count, 30);
    // The Boss is not mentioned in the scene. Its reference still leads to the End whose count was
    // changed, because the child was changed in place and not replaced.
    EXPECT_EQ(Find("Level1/Boss")->GetComponent<Receiver>()->target.get(), Find("Level1/Track/End"));
    // Track and Boss from the template, and Extra from the scene.
    EXPECT_EQ(Find("Level1")->transform().childCount(), 3u);
    // The other copy and the template are untouched.
    EXPECT_TRUE(Near(Find("Level2/Track")->transform().localPosition(), {0, 0, 1}));
    EXPECT_EQ(Find("Level2/Track")->GetComponent<Sampler>()->count, 1);
    EXPECT_EQ(Find("Level2/Track/End")->GetComponent<Sampler>()->count, 2);
    EXPECT_EQ(Find("Level2/Track")->GetComponent<Receiver>(), nullptr);
    // The template's Track still has End as its single child; the Gem went to the copy in Level1.
    EXPECT_EQ(loader->cache().FindTemplate("templates/frame.json")->root().transform().Find("Track")->childCount(), 1u);
}

TEST_F(ContentLoaderTest, WiredCallsPassConstantAndEventArguments) {
    // A call with "arg" passes that constant, and one without it passes the event's own argument.
    // The event `fired` passes nothing, so an operation that takes a value needs a constant there.
    Write("scenes/Wires.json", R"({"objects": [
      {"name": "Source", "components": [{"type": "Sampler",
        "fired": [{"target": "Sink", "component": "Receiver", "op": "Hit"},
                  {"target": "Sink", "component": "Receiver", "op": "TakeInt", "arg": 5},
                  {"target": "Sink", "component": "Receiver", "op": "TakeFloat", "arg": 1.5},
                  {"target": "Sink", "component": "Receiver", "op": "TakeBool", "arg": true},
                  {"target": "Sink", "component": "Receiver", "op": "TakeText", "arg": "hi"}],
        "counted": [{"target": "Sink", "component": "Receiver", "op": "TakeInt"},
                    {"target": "Sink", "component": "Receiver", "op": "TakeFloat"}],
        "named": [{"target": "Sink", "component": "Receiver", "op": "TakeText"},
                  {"target": "Sink", "component": "Receiver", "op": "TakeInt", "arg": -3}]}]},
      {"name": "Sink", "components": [{"type": "Receiver"}]}
    ]})");
    Load("Wires");
    auto* s = Find("Source")->GetComponent<Sampler>();
    auto* r = Find("Sink")->GetComponent<Receiver>();
    s->fired.Invoke();
    // The calls run in the order in which the file lists them.
    EXPECT_EQ(r->calls, (std::vector<std::string>{"Hit", "TakeInt", "TakeFloat", "TakeBool", "TakeText"}));
    EXPECT_EQ(r->hits, 1);
    EXPECT_EQ(r->lastInt, 5);
    EXPECT_FLOAT_EQ(r->lastFloat, 1.5f);
    EXPECT_TRUE(r->lastBool);
    EXPECT_EQ(r->lastText, "hi");
    s->counted.Invoke(42);
    // The 5 from the first event has been replaced by the event's 42, and the whole number is
    // converted for TakeFloat.
    EXPECT_EQ(r->lastInt, 42);
    EXPECT_FLOAT_EQ(r->lastFloat, 42.f);
    s->named.Invoke("level up");
    EXPECT_EQ(r->lastText, "level up");
    // The constant wins over the event's argument, and it may be of another kind than the text
    // that the event passes.
    EXPECT_EQ(r->lastInt, -3);
    // A wired call whose target is gone is skipped.
    engine.DestroyImmediate(Find("Sink"));
    // No expectation follows; getting through the five calls without touching the destroyed
    // Receiver is the check. The pointer `r` must not be used from here on.
    s->fired.Invoke();
}

TEST_F(ContentLoaderTest, AnAssetIsLoadedOnceAndSharedByScenes) {
    // The two scenes below name this file in different spellings, with and without "./", which
    // must count as the same asset.
    Write("sheets/hero.json", R"({"type": "Sheet", "characterID": "hero", "factor": 2})");
    Write("scenes/One.json", R"({"objects": [{"name": "A", "components": [{"type": "Sampler", "sheet": "sheets/hero.json"}]}]})");
    Write("scenes/Two.json", R"({"objects": [{"name": "B", "components": [{"type": "Sampler", "sheet": "./sheets/hero.json"}]}]})");
    Load("One");
    // Holding on to the asset keeps it alive while scene One goes away. Its address cannot be
    // given to a newly loaded sheet, so equal pointers really mean the same object.
    std::shared_ptr<Sheet> first = Find("A")->GetComponent<Sampler>()->sheet;
    ASSERT_TRUE(first);
    Load("Two");
    std::shared_ptr<Sheet> second = Find("B")->GetComponent<Sampler>()->sheet;
    EXPECT_EQ(first.get(), second.get());
    // Enabled when it was loaded, and not again for the second scene that uses it.
    EXPECT_EQ(first->enables, 1);
    std::string error;
    EXPECT_EQ(loader->LoadAsset<Sheet>("sheets/hero.json", error).get(), first.get());
    // A kept asset is still checked against the type asked for. The wrong type gives null and a
    // message, not a sheet passed off as a material.
    EXPECT_EQ(loader->LoadAsset<Material>("sheets/hero.json", error), nullptr);
    EXPECT_EQ(error, "sheets/hero.json: is a Sheet asset, expected a Material");
}

// Damaged content: one message naming file, object path and field; the
// engine keeps the scene it had.
struct Damage {
    const char* what;
    // Written before the case and removed after it. The list is empty where a missing scene file
    // is the fault.
    std::vector<std::pair<const char*, const char*>> files;  // path, text
    // The bare name as passed to the engine, which the loader turns into scenes/<name>.json.
    const char* scene;
    // The case may leave off the tail of a message. That of the missing scene file stops where the
    // test's temporary folder, different in each run, would follow.
    const char* message;  // the start of the error text
};

TEST_F(ContentLoaderTest, DamagedContentStopsTheLoadWithOneClearMessage) {
    // Sound JSON and a sound asset, but not a scene: it is used to check that the kind of a file
    // is verified too.
    const char* goodSample = R"({"type": "Sheet"})";
    // A message reads file, object path, field, reason. If the fault is in a template or asset,
    // that file comes first and "needed by" may name the place that asked for it. Of several
    // unknown keys the first in alphabetical order is reported, whatever their order in the file:
    // "alpha" before "set", "set" before "zoom". 1e39 fits a double but not a float, so the field
    // rejects it, while 1e999 already fails in the parser.
    std::vector<Damage> cases = {
        {"truncated scene file",
         {{"scenes/Bad.json", "{\"objects\": [\n  {\"name\": \"Holder\",\n   \"components\": ["}},
         "Bad",
         "scenes/Bad.json: JSON parse error at line 3, column 19: syntax error while parsing value - unexpected end of input"},
        {"wrong field type",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Holder", "components": [{"type": "Sampler", "count": "seven"}]}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: Sampler.count: expected a whole number, got a text"},
        {"a scene object a template names is missing",
         {{"templates/rig.json", R"({"template": {"name": "Rig", "components": [{"type": "Sampler", "other": "/Stage"}]}})"},
          {"scenes/Bad.json", R"({"objects": [{"name": "Holder", "instance": "templates/rig.json"}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: Sampler.other: no object \"Stage\" in this scene (\"/Stage\" names an object of the scene) "
         "(the field is written in templates/rig.json)"},
        {"a scene object a template's child names is missing",
         {{"templates/crane.json", R"({"template": {"name": "Crane", "children": [{"name": "Arm",
             "components": [{"type": "Sampler", "other": "/Stage"}]}]}})"},
          {"scenes/Bad.json", R"({"objects": [{"name": "Top", "children": [{"name": "Holder", "instance": "templates/crane.json"}]}]})"}},
         "Bad",
         "scenes/Bad.json: Top/Holder/Arm: Sampler.other: no object \"Stage\" in this scene (\"/Stage\" names an object of the "
         "scene) (the field is written in templates/crane.json)"},
        {"a changed child that is an instance",
         {{"templates/row.json", R"({"template": {"name": "Row", "children": [{"name": "Left"}]}})"},
          {"scenes/Bad.json", R"({"objects": [{"name": "Row", "instance": "templates/row.json",
             "children": [{"name": "Left", "instance": "templates/row.json"}]}]})"}},
         "Bad",
         "scenes/Bad.json: Row/Left: instance: \"Left\" changes a child the template gave; it cannot be an instance itself"},
        {"a changed child without the component to set",
         {{"templates/row.json", R"({"template": {"name": "Row", "children": [{"name": "Left"}]}})"},
          {"scenes/Bad.json", R"({"objects": [{"name": "Row", "instance": "templates/row.json",
             "children": [{"name": "Left", "set": {"Sampler": {"count": 1}}}]}]})"}},
         "Bad",
         "scenes/Bad.json: Row/Left: set.Sampler: the template's child has no Sampler component"},
        {"set on an object that is not an instance",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Plain", "set": {"Sampler": {"count": 1}}}]})"}},
         "Bad",
         "scenes/Bad.json: Plain: set: unknown key in an object"},
        {"wrong type inside a list",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Holder", "components": [{"type": "Sampler", "numbers": [1, 2.5]}]}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: Sampler.numbers[1]: expected a whole number, got 2.5"},
        {"dangling reference",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Top", "children": [{"name": "Holder",
            "components": [{"type": "Sampler", "other": "Top/Nowhere"}]}]}]})"}},
         "Bad",
         "scenes/Bad.json: Top/Holder: Sampler.other: no object \"Top/Nowhere\" in this scene"},
        {"reference to an object without the component",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Holder", "components": [{"type": "Sampler", "receiver": "Holder"}]}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: Sampler.receiver: object \"Holder\" has no Receiver component"},
        {"unknown class",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Holder", "components": [{"type": "Sampler"}, {"type": "Smapler"}]}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: components[1]: unknown component class \"Smapler\""},
        {"unknown field",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Holder", "components": [{"type": "Receiver", "taget": "Holder"}]}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: Receiver.taget: unknown field \"taget\" of Receiver (its fields: target, hooks)"},
        {"unknown object key",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Holder", "postion": [1, 2, 3]}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: postion: unknown key in an object"},
        {"a key that sorts before \"set\" on an object that is not an instance",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Plain", "set": {"Sampler": {"count": 1}}, "alpha": 1}]})"}},
         "Bad",
         "scenes/Bad.json: Plain: alpha: unknown key in an object"},
        {"\"set\" before another unknown key on an object that is not an instance",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Plain", "zoom": 1, "set": {"Sampler": {"count": 1}}}]})"}},
         "Bad",
         "scenes/Bad.json: Plain: set: unknown key in an object"},
        {"unknown key on a changed child of an instance",
         {{"templates/row.json", R"({"template": {"name": "Row", "children": [{"name": "Left"}]}})"},
          {"scenes/Bad.json", R"({"objects": [{"name": "Row", "instance": "templates/row.json",
             "children": [{"name": "Left", "wide": true}]}]})"}},
         "Bad",
         "scenes/Bad.json: Row/Left: wide: unknown key in a change of a template's child"},
        {"an unknown key lists the keys an object may have",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Holder", "postion": [1, 2, 3]}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: postion: unknown key in an object (keys: name, active, tag, layer, position, rotation, "
         "scale, components, children)"},
        {"an unknown key lists the keys a template instance may have",
         {{"templates/row.json", R"({"template": {"name": "Row"}})"},
          {"scenes/Bad.json", R"({"objects": [{"name": "Row", "instance": "templates/row.json", "wide": true}]})"}},
         "Bad",
         "scenes/Bad.json: Row: wide: unknown key in a template instance (keys: instance, name, active, tag, layer, "
         "position, rotation, scale, set, components, children)"},
        {"an unknown key lists the keys a changed child may have",
         {{"templates/row.json", R"({"template": {"name": "Row", "children": [{"name": "Left"}]}})"},
          {"scenes/Bad.json", R"({"objects": [{"name": "Row", "instance": "templates/row.json",
             "children": [{"name": "Left", "wide": true}]}]})"}},
         "Bad",
         "scenes/Bad.json: Row/Left: wide: unknown key in a change of a template's child (keys: name, active, tag, "
         "layer, position, rotation, scale, set, components, children)"},
        {"a position with a text in it",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Holder", "position": [1, "two", 3]}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: position[1]: expected a number, got a text"},
        {"a scale beyond a float",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Holder", "scale": [1, 1, 1e39]}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: scale[2]: number out of range"},
        {"layer out of range",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Holder", "layer": 40}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: layer: layers run from 0 to 31, got 40"},
        {"unknown operation",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Holder", "components": [{"type": "Receiver"}, {"type": "Sampler",
            "fired": [{"target": "Holder", "component": "Receiver", "op": "Hti"}]}]}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: Sampler.fired[0]: unknown operation \"Hti\" of Receiver (its operations: Hit, "
         "TakeInt, TakeFloat, TakeBool, TakeText)"},
        {"operation without its argument",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Holder", "components": [{"type": "Receiver"}, {"type": "Sampler",
            "fired": [{"target": "Holder", "component": "Receiver", "op": "TakeInt"}]}]}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: Sampler.fired[0]: operation TakeInt needs an argument"},
        {"event argument of a kind the operation cannot take",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Holder", "components": [{"type": "Receiver"}, {"type": "Sampler",
            "named": [{"target": "Holder", "component": "Receiver", "op": "TakeBool"}]}]}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: Sampler.named[0]: operation TakeBool needs an argument"},
        {"constant argument of the wrong kind",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Holder", "components": [{"type": "Receiver"}, {"type": "Sampler",
            "fired": [{"target": "Holder", "component": "Receiver", "op": "TakeInt", "arg": "five"}]}]}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: Sampler.fired[0]: operation TakeInt takes a whole number, \"arg\" is a text"},
        {"missing template file",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Level", "children": [{"name": "Gate", "instance": "templates/gone.json"}]}]})"}},
         "Bad",
         "scenes/Bad.json: Level/Gate: instance: template file \"templates/gone.json\" not found"},
        {"fault inside a template",
         {{"templates/gem.json", R"({"template": {"name": "Gem", "components": [{"type": "Sampler", "speed": true}]}})"},
          {"scenes/Bad.json", R"({"objects": [{"name": "Holder", "components": [{"type": "Sampler", "prefab": "templates/gem.json"}]}]})"}},
         "Bad",
         "templates/gem.json: Gem: Sampler.speed: expected a number, got true/false (needed by scenes/Bad.json: Holder: "
         "Sampler.prefab)"},
        {"asset type mismatch",
         {{"materials/red.json", R"({"type": "Material", "color": "#FF0000"})"},
          {"scenes/Bad.json", R"({"objects": [{"name": "Holder", "components": [{"type": "Sampler", "sheet": "materials/red.json"}]}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: Sampler.sheet: \"materials/red.json\" is a Material asset, expected a Sheet"},
        {"template that needs itself",
         {{"templates/loop.json", R"({"template": {"name": "Loop", "components": [{"type": "Sampler", "prefab": "templates/loop.json"}]}})"},
          {"scenes/Bad.json", R"({"objects": [{"name": "Holder", "instance": "templates/loop.json"}]})"}},
         "Bad",
         "templates/loop.json: Loop: Sampler.prefab: \"templates/loop.json\" needs itself: templates/loop.json -> "
         "templates/loop.json"},
        {"asset field in an asset file",
         {{"sheets/bad.json", R"({"type": "Sheet", "steps": [{"id": 1}, {"id": 2, "objectToSpawn": 3}]})"},
          {"scenes/Bad.json", R"({"objects": [{"name": "Holder", "components": [{"type": "Sampler", "sheet": "sheets/bad.json"}]}]})"}},
         "Bad",
         "sheets/bad.json: Sheet.steps[1].objectToSpawn: expected a template path (text) or null, got a whole number"},
        {"content path outside the content folder",
         {{"scenes/Bad.json", R"({"objects": [{"name": "Holder", "components": [{"type": "Sampler", "sheet": "../secret.json"}]}]})"}},
         "Bad",
         "scenes/Bad.json: Holder: Sampler.sheet: \"../secret.json\" is not a content path"},
        {"number beyond the range of a double",
         {{"scenes/Bad.json", "{\"objects\": [\n  {\"name\": \"Holder\", \"scale\": [1, 1e999, 1]}]}"}},
         "Bad",
         "scenes/Bad.json: JSON parse error at line 2, column 35: number overflow parsing '1e999'"},
        {"number beyond the range of a double in a template",
         {{"templates/gem.json", R"({"template": {"name": "Gem", "components": [{"type": "Sampler", "speed": -2e400}]}})"},
          {"scenes/Bad.json", R"({"objects": [{"name": "Holder", "instance": "templates/gem.json"}]})"}},
         "Bad",
         "templates/gem.json: JSON parse error at line 1, column 74: number overflow parsing '-2e400' (needed by "
         "scenes/Bad.json: Holder: instance)"},
        {"not a scene file", {{"scenes/Bad.json", goodSample}}, "Bad",
         "scenes/Bad.json: not a scene file: expected {\"objects\": [ ... ]}"},
        {"missing scene file", {}, "Nowhere", "scenes/Nowhere.json: no such file in "},
    };
    // Loaded once before the cases, this is the scene that each failed load has to leave in place.
    Write("scenes/Good.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "Receiver"}]}]})");
    Load("Good");
    // Stops being true when its object is destroyed, so it would notice a load that cleared the
    // old scene before finding the fault.
    Ref<SceneObject> keeper(Find("Keeper"));
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        for (auto& [path, text] : d.files) Write(path, text);
        std::string error = engine.LoadSceneNow(d.scene);
        // Just as much of the error is compared as the case spells out; on a mismatch the full
        // text is printed.
        EXPECT_EQ(error.substr(0, std::string(d.message).size()), d.message) << error;
        // Parser messages can run over several lines, and the loader has to bring them down to
        // one.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(engine.activeScene().name(), "Good");
        EXPECT_TRUE(keeper);
        // Files left behind could turn up in a later case, such as those that expect a file to be
        // missing.
        for (auto& [path, text] : d.files) fs::remove(dir / path);
    }
    // The load of "Good" is the one that counted; the failed ones must not raise the number.
    EXPECT_EQ(engine.sceneLoadCount(), 1);
}

// An object named "N" holding `depth` objects nested in each other, the innermost with `innermost`'s keys.
std::string Chain(int depth, const std::string& innermost = "") {
    std::string text;
    // Chain(2, X) gives {"name": "N", "children": [{"name": "N"X}]}. X follows the name directly,
    // so it has to begin with a comma of its own. Loops instead of recursion let the test build
    // twenty thousand levels without using up its own stack.
    for (int i = 1; i <= depth; ++i) {
        text += "{\"name\": \"N\"";
        if (i < depth) text += ", \"children\": [";
    }
    text += innermost;
    // Runs from the inside out: the innermost object closes with a brace alone, the others close
    // their list of children first.
    for (int i = depth; i >= 1; --i) text += i < depth ? "]}" : "}";
    return text;
}

// "N/N/.../N", `depth` names.
std::string ChainPath(int depth) {
    // The path of the innermost object of a chain: ChainPath(3) is "N/N/N".
    std::string path = "N";
    for (int i = 1; i < depth; ++i) path += "/N";
    return path;
}

TEST_F(ContentLoaderTest, ObjectTreesNestAtMostSoDeepTemplatesIncluded) {
    // The limits in the cases follow the loader's constant, except for the file name "tower65" at
    // the end, which holds while the constant is 64.
    constexpr int kMax = ContentLoader::kMaxObjectDepth;
    // Two messages for two ways of going too deep: by the nesting written in one file, and by a
    // template that would not fit below the object that places it.
    const std::string tooDeep = "objects nest deeper than " + std::to_string(kMax) + " levels";
    const std::string templateTooDeep =
        "the template's objects would nest deeper than " + std::to_string(kMax) + " levels";
    struct Case {
        const char* what;
        int sceneDepth;     // the scene's chain of objects
        // The innermost object is itself the root of the copy, so the two depths share a level: 60
        // and 5 reach 60 + 5 - 1 = 64, which is allowed, while 61 and 5 reach 65.
        int templateDepth;  // the template instanced by the innermost object (0: none)
        std::string error;  // "" when the scene loads
    };
    const Case cases[] = {
        {"as deep as allowed", kMax, 0, ""},
        {"one level deeper", kMax + 1, 0,
         "scenes/Deep.json: " + ChainPath(kMax) + ": children[0]: " + tooDeep},
        // Deep enough to overflow the stack of a loader that follows the file.
        {"twenty thousand levels", 20000, 0, "scenes/Deep.json: " + ChainPath(kMax) + ": children[0]: " + tooDeep},
        {"a template filling the last levels", kMax - 4, 5, ""},
        {"a template one level too deep", kMax - 3, 5,
         "scenes/Deep.json: " + ChainPath(kMax - 3) + ": instance: " + templateTooDeep},
    };
    // Loaded again before each case, so that a case that loads does not stand in for the kept
    // scene of the next one.
    Write("scenes/Good.json", R"({"objects": [{"name": "Keeper"}]})");
    // Templates load once per run: one file per depth.
    auto tower = [&](int depth) {
        // The depth is in the name because a template that was loaded once is not read again; one
        // shared name would give a later case the earlier tower. Writing the same depth twice
        // writes the same text.
        const std::string path = "templates/tower" + std::to_string(depth) + ".json";
        Write(path, "{\"template\": " + Chain(depth) + "}");
        return path;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load("Good");
        // Begins with the comma that Chain expects, and is empty for cases without a template.
        const std::string instance =
            c.templateDepth > 0 ? R"(, "instance": ")" + tower(c.templateDepth) + "\"" : std::string();
        Write("scenes/Deep.json", "{\"objects\": [" + Chain(c.sceneDepth, instance) + "]}");
        const std::string error = engine.LoadSceneNow("Deep");
        // With an empty expected text this compares nothing with nothing and passes, so the branch
        // below checks the whole error for the cases that must load.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
        if (c.error.empty()) {
            EXPECT_EQ(error, "");
            // Finds the deepest object to show that the tree was built to its end. Without a
            // template the max keeps the -1 out: 64 + 0 names, against 60 + 4 with a tower of 5.
            EXPECT_NE(engine.activeScene().Find(ChainPath(c.sceneDepth + std::max(0, c.templateDepth - 1))), nullptr);
        } else {
            EXPECT_EQ(engine.activeScene().name(), "Good");
        }
    }
    // A template file alone is held to the same depth.
    std::string error;
    // No scene adds to the depth here; the file is one level too deep by itself.
    EXPECT_EQ(loader->LoadTemplate(tower(kMax + 1), error), nullptr);
    EXPECT_EQ(error, "templates/tower65.json: " + ChainPath(kMax) + ": children[0]: " + tooDeep +
                         "; the game builds object trees at most that deep");
}

TEST_F(ContentLoaderTest, ValidateReportsEachBrokenFileAndListsScenes) {
    // A sound scene with a sound template: neither may appear among the problems, though both are
    // checked.
    Write("scenes/Alpha.json", R"({"objects": [{"name": "A", "instance": "templates/ok.json"}]})");
    Write("scenes/Beta.json", R"({"objects": [{"name": "B", "components": [{"type": "Nope"}]}]})");
    Write("templates/ok.json", R"({"template": {"name": "Ok", "components": [{"type": "Receiver"}]}})");
    // Sound in itself, but it places a broken template. The problem is reported once, under the
    // template's name, with this scene as the one that needed it.
    Write("scenes/Gamma.json", R"({"objects": [{"name": "G", "instance": "templates/broken.json"}]})");
    // The misspelt key leaves the child without a name, so the message has to point at it as
    // children[0].
    Write("templates/broken.json", R"({"template": {"name": "Broken", "children": [{"nam": "x"}]}})");
    Write("sheets/hero.json", R"({"type": "Sheet", "factor": "big"})");
    Write("misc/what.json", R"([1, 2, 3])");
    // Not a .json file, and it must be passed over without a report.
    Write("sprites/readme.txt", "not content");
    // Sorted, without folder or extension, and with the broken scenes included: listing does not
    // load them.
    EXPECT_EQ(loader->SceneNames(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    std::vector<std::string> problems = loader->ValidateAll();
    // The order counts. The template's fault comes up when Gamma is checked, before the sheets,
    // and is not repeated for the template file itself.
    std::vector<std::string> expected = {
        "misc/what.json: not a scene, template or asset file",
        "scenes/Beta.json: B: components[0]: unknown component class \"Nope\"",
        "templates/broken.json: Broken: children[0]: an object needs a \"name\" (a non-empty text) (needed by "
        "scenes/Gamma.json: G: instance)",
        "sheets/hero.json: Sheet.factor: expected a number, got a text",
    };
    EXPECT_EQ(problems, expected);
}

TEST_F(ContentLoaderTest, AWrittenSceneLoadsBackTheSame) {
    Write("sheets/hero.json", R"({"type": "Sheet"})");
    Write("templates/gem.json", R"({"template": {"name": "Gem", "components": [{"type": "Receiver"}]}})");
    // Covers what is hard to write back: references between objects, a template instance, shared
    // files, nested records, and calls with and without a constant.
    Write("scenes/Orig.json", R"({"objects": [
      {"name": "Holder", "position": [1, 2, 3], "rotation": [10, 20, 30], "tag": "T", "layer": 3, "active": false,
       "components": [{"type": "Sampler", "count": 4, "speed": 0.1, "tint": "#102030", "shade": "Deep",
         "ease": "outBack", "icon": "icons/x", "other": "Holder/Child", "receiver": "Gem", "sheet": "sheets/hero.json",
         "prefab": "templates/gem.json", "turn": [0, 45, 0], "steps": [{"id": 3, "objectToSpawn": "templates/gem.json"}],
         "fired": [{"target": "Gem", "component": "Receiver", "op": "TakeInt", "arg": 8}],
         "counted": [{"target": "Gem", "component": "Receiver", "op": "TakeInt"}]}],
       "children": [{"name": "Child"}]},
      {"name": "Gem", "instance": "templates/gem.json"}
    ]})");
    Load("Orig");
    std::vector<std::string> problems;
    // Collects what could not be written in the list passed in; the last line of the test leaves
    // that argument out.
    nlohmann::json written = loader->WriteScene(engine.activeScene(), &problems);
    EXPECT_TRUE(problems.empty());
    // Goes through a real file, so the text form is tested along with the structure, including how
    // numbers are printed.
    Write("scenes/Copy.json", written.dump(2));
    Load("Copy");
    SceneObject* h = Find("Holder");
    EXPECT_FALSE(h->activeSelf());
    EXPECT_EQ(h->tag(), "T");
    EXPECT_EQ(h->layer(), 3);
    // Compared with a tolerance because the angles are worked back from a quaternion, unlike the
    // plain fields below.
    EXPECT_TRUE(Near(h->transform().localEulerAngles(), {10, 20, 30}));
    auto* s = h->GetComponent<Sampler>();
    EXPECT_EQ(s->count, 4);
    // Exactly equal, so 0.1 has to be written with enough digits to read back as the same float.
    EXPECT_EQ(s->speed, 0.1f);
    EXPECT_EQ(s->tint, (Color{0x10 / 255.f, 0x20 / 255.f, 0x30 / 255.f, 1}));
    EXPECT_EQ(s->shade, Shade::Deep);
    EXPECT_EQ(s->ease, Ease::OutBack);
    EXPECT_EQ(s->icon.name, "icons/x");
    EXPECT_EQ(s->other.get(), Find("Holder/Child"));
    // The pointer is the cached asset's own, so the sheet was written as a path and not copied
    // into the scene.
    EXPECT_EQ(s->sheet.get(), loader->cache().FindAsset("sheets/hero.json").get());
    EXPECT_EQ(s->prefab.get(), loader->cache().FindTemplate("templates/gem.json").get());
    ASSERT_EQ(s->steps.size(), 1u);
    EXPECT_EQ(s->steps[0].objectToSpawn, s->prefab);
    auto* r = Find("Gem")->GetComponent<Receiver>();
    // The target is part of a template instance, so the reference has to be written as a path that
    // holds again in the loaded copy.
    EXPECT_EQ(s->receiver.get(), r);
    s->fired.Invoke();
    // The constant 8 came back with the call. The next event was wired without one, and passes on
    // its own 11.
    EXPECT_EQ(r->lastInt, 8);
    s->counted.Invoke(11);
    EXPECT_EQ(r->lastInt, 11);
    // Writing the loaded copy gives the same JSON again, so values that the checks above do not
    // name are covered as well.
    EXPECT_EQ(loader->WriteScene(engine.activeScene()), written);
}

}  // namespace

// A scene file is parsed once and kept for the next load, until the file changes on disk
// (in size, or in time with the same size), or goes.
TEST_F(ContentLoaderTest, AKeptSceneIsReadAgainOnceItsFileChangesOrGoes) {
    Write("scenes/Track.json", R"({"objects": [{"name": "First"}]})");
    // Loaded twice with the file unchanged, so that the second load may use the kept text and must
    // still build the same scene.
    Load("Track");
    EXPECT_NE(engine.activeScene().Find("First"), nullptr);
    Load("Track");
    EXPECT_NE(engine.activeScene().Find("First"), nullptr);
    // Longer, then as long but different (the same size, a later time).
    Write("scenes/Track.json", R"({"objects": [{"name": "Second"}, {"name": "Third"}]})");
    Load("Track");
    EXPECT_EQ(engine.activeScene().Find("First"), nullptr);
    EXPECT_NE(engine.activeScene().Find("Third"), nullptr);
    const fs::path file = dir / "scenes/Track.json";
    // Taken before the next write, as the base for a time that is certain to be later.
    const auto before = fs::last_write_time(file);
    // "Fourth" and "Fifth" have as many letters as "Second" and "Third", so the file keeps its
    // size and the time alone shows the change.
    Write("scenes/Track.json", R"({"objects": [{"name": "Fourth"}, {"name": "Fifth"}]})");
    // Two writes in quick succession can get the same time on a file system with coarse times.
    // Setting it two seconds ahead keeps the test from depending on that.
    fs::last_write_time(file, before + std::chrono::seconds(2));
    Load("Track");
    EXPECT_NE(engine.activeScene().Find("Fifth"), nullptr);
    EXPECT_EQ(engine.activeScene().Find("Third"), nullptr);
    fs::remove(file);
    // A kept copy must not outlive its file: the load fails with a message although the scene had
    // been parsed before.
    EXPECT_NE(engine.LoadSceneNow("Track"), "");
}
