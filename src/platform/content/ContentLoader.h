#pragma once
// Builds scenes, templates and data assets from the JSON files under the
// content folder (docs/content.md describes the format):
//   scenes/<Name>.json      {"objects": [ <object>, ... ]}
//   templates/<name>.json   {"template": <object>}
//   any other .json         {"type": "<asset class>", <fields>}
// Every file is read in two passes: first every object and component is
// built (with its class's defaults), then the fields are read, so references
// may point at objects further down the file. The first fault stops the load
// with one message, "file: object path: field: what is wrong".
#include <map>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/AssetCache.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"

namespace gr {

// Registers the engine's own content classes (Material) in a registry.
void AddContentTypes(Registry& registry);

class ContentLoader : public ContentSource {
public:
    // The deepest an object tree may nest (a root object is at depth 1), template
    // instances included; deeper content is refused with a message.
    static constexpr int kMaxObjectDepth = 64;

    // Reads content from the folder `contentRoot`. Gives the engine the registry
    // (for remapping clones) when it has none yet.
    ContentLoader(Engine& engine, const Registry& registry, std::string contentRoot);

    const std::string& contentRoot() const { return root_; }
    AssetCache& cache() { return cache_; }

    // Builds scenes/<name>.json into a scene that is not live yet; returns the error text, empty on
    // success. After a failure the scene holds a partial build and is to be thrown away.
    std::string BuildScene(const std::string& name, Scene& into);
    // BuildScene as the engine's scene builder.
    Engine::SceneBuilder Builder() {
        return [this](const std::string& name, Scene& into) { return BuildScene(name, into); };
    }
    // The template at a content path ("templates/gem.json"), loaded once; nullptr and the error text on failure.
    TemplateRef LoadTemplate(const std::string& path, std::string& error);
    // The asset at a content path, loaded once; nullptr and the error text on failure or another class.
    template <class A>
    std::shared_ptr<A> LoadAsset(const std::string& path, std::string& error) {
        std::shared_ptr<Asset> a = LoadAnyAsset(path, error);
        if (!a) return nullptr;
        auto typed = std::dynamic_pointer_cast<A>(a);
        if (!typed) error = MismatchText(path, *a, typeid(A));
        return typed;
    }
    std::shared_ptr<Asset> LoadAnyAsset(const std::string& path, std::string& error);

    // Tries every JSON file under the content folder (scenes, templates,
    // assets, told apart by their shape; sprites/ holds pictures and is not
    // read here); one line per problem, empty when all load.
    std::vector<std::string> ValidateAll();
    // The names of the scenes under scenes/, sorted.
    std::vector<std::string> SceneNames() const;

    // Writes a scene back as a scene file (best effort: template instances are
    // written out as plain objects). What cannot be written goes to `problems`.
    nlohmann::json WriteScene(const Scene& scene, std::vector<std::string>* problems = nullptr) const;
    // Writes a template back as a template file.
    nlohmann::json WriteTemplate(const Template& t, std::vector<std::string>* problems = nullptr) const;
    // One object (and its children) as it appears in a file.
    nlohmann::json WriteObject(const SceneObject& o, SaveContext& ctx) const;

    // ContentSource: loads what a field names, failing at the field's place.
    TemplateRef LoadTemplate(const std::string& path, LoadContext& from) override;
    std::shared_ptr<Asset> LoadAsset(const std::string& path, LoadContext& from) override;

private:
    struct Target;
    struct ObjectKeys;
    struct Pending;
    // Where an object read from a file goes: under `parent` (whose path is `parentPath`)
    // at `depth`, or into `existing`: a template's root, or (with `changes`) a child that an
    // instance copied from its template and that the object read changes.
    struct Place {
        Transform* parent = nullptr;
        std::string_view parentPath;
        int depth = 1;
        SceneObject* existing = nullptr;
        bool changes = false;
    };
    // A field of a template component that names scene objects ("/HUD/GemPanel"): read when
    // the template is placed in a scene, with the template's own paths (starting with
    // `rootName`) taken from `root`, the object they started from in the template.
    struct SceneBinding {
        const Component* component;
        const TypeInfo* info;
        nlohmann::json fields;  // {field: value}
        const SceneObject* root;
        std::string rootName;
        std::string objectPath;  // of the component's object in the template, for messages
        std::string file;        // the template file that wrote the field
    };
    // Reads and parses a file; throws ContentError (at `from` when given).
    nlohmann::json ReadFile(const std::string& path, const LoadContext* from) const;
    // A scene file as parsed at its last read, read again only when the file's time or
    // size changed: every attempt loads its scene anew, and the parse was most of it.
    const nlohmann::json& SceneFile(const std::string& path);
    std::string_view Normalize(const std::string& path, const LoadContext* from) const;
    void BuildSceneFile(const std::string& file, Scene& into);
    TemplateRef BuildTemplateFile(const std::string& path);
    std::shared_ptr<Asset> BuildAssetFile(const std::string& path);
    SceneObject* BuildObject(const nlohmann::json& j, Target& target, const Place& at, LoadContext& ctx,
                             std::vector<Pending>& pending);
    void ReadPlacement(const ObjectKeys& keys, SceneObject& o, LoadContext& ctx) const;
    // Reads the fields of a pending component; in a template, a field that names scene objects
    // becomes one of the template's scene bindings instead.
    void ReadFields(const Pending& p, Target& target, LoadContext& ctx) const;
    // The scene bindings of a template instance just copied (with `map`): read in a scene,
    // carried over to the template being built otherwise.
    void BindCopy(const Template& t, const RemapContext& map, Target& target, std::string_view path,
                  std::vector<Pending>& pending) const;
    // Copies a template's tree into `dst` (at `depth`), failing at `ctx` when it would nest too deep.
    void CopyInto(const SceneObject& src, SceneObject& dst, int depth, Target& target, RemapContext& map,
                  const LoadContext& ctx) const;
    std::string MismatchText(const std::string& path, const Asset& a, std::type_index wanted) const;

    Engine& engine_;
    const Registry& registry_;
    std::string root_;
    AssetCache cache_;
    // The scene bindings of each template loaded (their components and roots in its tree).
    std::map<const Template*, std::vector<SceneBinding>> sceneBindings_;
    // Scene files parsed, by content path, with the file time and size they were read at.
    struct ParsedScene {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        nlohmann::json json;
    };
    std::map<std::string, ParsedScene> parsedScenes_;
    nlohmann::json uncachedScene_;  // the last scene file whose time or size could not be read
};

}  // namespace gr
