/*
 * Builds scenes, templates and assets from JSON files and writes objects back as JSON. Objects are
 * made in two passes: BuildObject creates the tree with its components and queues their fields as
 * Pending, then ReadFields fills them once the tree exists. Templates and assets are loaded on
 * demand through cache_, whose loading marks stop a file that needs itself. A scene path met in a
 * template waits in sceneBindings_ until BindCopy hands it to a copy. Faults travel as
 * ContentError, and the entry points for outside callers turn them into text.
 */
#include "platform/content/ContentLoader.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "platform/content/JsonText.h"
#include "platform/content/Material.h"
#include "platform/core/Scene.h"

namespace gr {

namespace {
// Runs a load, turning a fault into the error text (and a null result).
template <class Ptr, class Load>
Ptr Guarded(const std::string& path, std::string& error, Load load) {
    // An empty error means success, so text from an earlier call must go first. A ContentError
    // already says where the fault is; other exceptions do not, so the path is put in front of
    // theirs.
    error.clear();
    try {
        return load();
    } catch (const ContentError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
    }
    return nullptr;
}

// Builds a file not yet cached, refusing a file that needs itself.
template <class Ptr, class Build>
Ptr BuildOnce(AssetCache& cache, const std::string& p, Build build) {
    // When BeginLoad refuses, the mark belongs to the outer load of the same file, so this throws
    // before the try and leaves that mark in place.
    if (!cache.BeginLoad(p)) throw ContentError(p, "", "", "needs itself: " + cache.Chain(p));
    try {
        Ptr made = build();
        cache.EndLoad(p);
        return made;
    } catch (...) {
        // Any kind of failure must take the mark away, or the next attempt at this file would be
        // reported as needing itself.
        cache.EndLoad(p);
        throw;
    }
}
}  // namespace

namespace fs = std::filesystem;
using nlohmann::json;

void AddContentTypes(Registry& registry) {
    if (!registry.Find("Material")) registry.AddAsset<Material>("Material");
}

// Where new objects go: a scene being built, or a template's prototype tree.
struct ContentLoader::Target {
    // Either scene or tmpl is set, and bindings goes with tmpl: ReadFields and BindCopy test
    // bindings to learn whether they work for a template or a scene.
    Scene* scene = nullptr;
    Template* tmpl = nullptr;
    std::vector<SceneBinding>* bindings = nullptr;  // the template's, while one is built
    // The object paths of this build, kept for the messages of the second pass: written one
    // after another into blocks that never move, so that a path handed out stays valid.
    std::vector<std::unique_ptr<char[]>> pathBlocks;
    size_t pathBlockSize = 0, pathBlockUsed = 0;
    // Keeps the parts joined ("Level1", "/", "Runner") as the path of an object of this build.
    std::string_view KeepPath(std::initializer_list<std::string_view> parts) {
        constexpr size_t kBlockSize = 16384;
        size_t size = 0;
        for (std::string_view part : parts) size += part.size();
        // A path is never split. With 16380 of 16384 characters used, a path of 10 does not fit in
        // the 4 left, so a new block begins and the 4 stay unused; a path longer than a block gets
        // one of its own size. Growing pathBlocks moves the pointers, not the text, so earlier
        // views hold.
        if (pathBlocks.empty() || pathBlockSize - pathBlockUsed < size) {
            pathBlockSize = std::max(size, kBlockSize);
            pathBlocks.push_back(std::make_unique_for_overwrite<char[]>(pathBlockSize));
            pathBlockUsed = 0;
        }
        char* const start = pathBlocks.back().get() + pathBlockUsed;
        char* end = start;
        for (std::string_view part : parts) end = std::copy(part.begin(), part.end(), end);
        pathBlockUsed += size;
        return std::string_view(start, size);
    }
    SceneObject* Create(const std::string& name, Transform* parent) const {
        if (scene) return scene->CreateObject(name, parent);
        return tmpl->CreateObject(name, parent);
    }
};

// A component whose fields are read in the second pass.
struct ContentLoader::Pending {
    Component* component;
    const TypeInfo* info;
    // Points into the parsed file or a template's saved binding without copying, so that JSON must
    // live until the second pass is over.
    const json* fields;
    bool componentEntry;  // a "components" entry (its "type" and "enabled" are not fields)
    std::string_view objectPath;  // of the component's object, for messages (kept by the Target)
    // A template's scene binding read in a scene: the copy of the object its template paths
    // start from, and the name they give it.
    SceneObject* instanceRoot = nullptr;
    std::string instanceRootName;
    const std::string* bindingFile = nullptr;  // the template file that wrote the fields
};

namespace {

[[noreturn]] void FailTooDeep(const LoadContext& ctx, const char* what) {
    ctx.Fail(std::string(what) + " deeper than " + std::to_string(ContentLoader::kMaxObjectDepth) +
             " levels; the game builds object trees at most that deep");
}

// With a context the fault is placed where the file is referred to; without one the requested file
// itself is the place.
[[noreturn]] void FailAt(const LoadContext* from, const std::string& file, const std::string& message) {
    if (from) from->Fail(message);
    throw ContentError(file, "", "", message);
}

// Adds "(needed by <where>)" to a fault found in a file that another file refers to.
ContentError NeededBy(const ContentError& e, const LoadContext& from) {
    // The original place stays in front and the reference goes to the end, so through several
    // levels the text begins with the faulty file and then lists what needed it, innermost first.
    return ContentError(e.file(), e.objectPath(), e.field(),
                        e.message() + " (needed by " +
                            ContentError::Format(from.file(), from.objectPath(), from.field(), "") + ")");
}

std::string FieldNames(const TypeInfo& info) {
    std::string names;
    for (auto& f : info.fields) names += (names.empty() ? "" : ", ") + f.name;
    return names.empty() ? "none" : names;
}

// `keys`: the keys allowed, as the message lists them ("objects", or "name, active, ...").
[[noreturn]] void FailUnknownKey(std::string_view key, const std::string& keys, LoadContext& ctx, const char* what) {
    ctx.SetField(key);
    ctx.Fail(std::string("unknown key in ") + what + " (keys: " + keys + ")");
}

void CheckKeys(const json& j, std::initializer_list<std::string_view> allowed, LoadContext& ctx, const char* what) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), std::string_view(it.key())) == allowed.end()) {
            std::string keys;
            for (std::string_view a : allowed) keys += (keys.empty() ? "" : ", ") + std::string(a);
            FailUnknownKey(it.key(), keys, ctx, what);
        }
}

}  // namespace

// The keys an object of a file may have, found in one pass over it.
struct ContentLoader::ObjectKeys {
    // In the order a message lists them.
    enum Key { kInstance, kName, kActive, kTag, kLayer, kPosition, kRotation, kScale, kSet, kComponents, kChildren, kCount };
    // Must keep the order of enum Key, since a position found here is used as an index into
    // values, and a Key as an index into this array.
    static constexpr std::array<std::string_view, kCount> kNames = {
        "instance", "name", "active", "tag", "layer", "position", "rotation", "scale", "set", "components", "children"};

    // Stores pointers into j, so j must outlive this object. An unknown key is only remembered;
    // Check fails it later, after the caller has dealt with the name and the template.
    explicit ObjectKeys(const json& j) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const auto found = std::find(kNames.begin(), kNames.end(), std::string_view(key));
            if (found != kNames.end())
                values[found - kNames.begin()] = &it.value();
            else if (!other)
                other = &key;
        }
    }
    const json* operator[](Key k) const { return values[k]; }

    // Fails at the first key (in the object's order, which is the keys' order) that is none of
    // the keys above or one of `refused`, as CheckKeys does.
    void Check(std::initializer_list<Key> refused, LoadContext& ctx, const char* what) const {
        std::string_view first = other ? std::string_view(*other) : std::string_view();
        bool found = other != nullptr;
        // A refused key counts like an unknown one, and the alphabetically first is reported. In a
        // plain object with "set" and "size", other holds "size", but "set" sorts before it and is
        // named.
        for (Key k : refused)
            if (values[k] && (!found || kNames[k] < first)) {
                first = kNames[k];
                found = true;
            }
        if (!found) return;
        std::string keys;
        for (int k = 0; k < kCount; ++k)
            if (std::find(refused.begin(), refused.end(), Key(k)) == refused.end())
                keys += (keys.empty() ? "" : ", ") + std::string(kNames[k]);
        FailUnknownKey(first, keys, ctx, what);
    }

    const json* values[kCount] = {};
    const std::string* other = nullptr;  // the first key that is none of kNames
};

namespace {

// Hands the complete map to each copied component. CopyInto must have finished the whole tree by
// then, as a component may refer to an object copied after it.
void RemapCopies(const RemapContext& map, const Registry& registry) {
    for (auto& entry : map.components) registry.Remap(*entry.second, map);
}

}  // namespace

ContentLoader::ContentLoader(Engine& engine, const Registry& registry, std::string contentRoot)
    : engine_(engine), registry_(registry), root_(std::move(contentRoot)) {
    if (!engine_.registry()) engine_.SetRegistry(&registry_);
}

// ---------------------------------------------------------------- files

namespace {
// Whether `p` is a content path as it stands: a .json file below the content folder, its parts
// neither empty nor "." or "..".
bool IsContentPath(std::string_view p) {
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string_view::npos || p.size() <= 5 || !p.ends_with(".json"))
        return false;
    // Checks the parts between slashes: "templates//gem.json" gives "templates" and then an empty
    // part, and is refused. Paths are cache keys, so a second spelling such as
    // "templates/./gem.json" would load the same file twice.
    for (size_t start = 0; start <= p.size();) {
        const size_t slash = p.find('/', start);
        const std::string_view part = p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}
}  // namespace

// Returns a view into path, not a copy, so a cached file can be found without building a string;
// path must outlive the result. A leading "./" is dropped as often as it occurs: "././a.json"
// becomes "a.json".
std::string_view ContentLoader::Normalize(const std::string& path, const LoadContext* from) const {
    std::string_view p = path;
    while (p.starts_with("./")) p.remove_prefix(2);
    if (!IsContentPath(p))
        FailAt(from, path,
               "\"" + path + "\" is not a content path (a .json file under the content folder, like \"templates/gem.json\")");
    return p;
}

json ContentLoader::ReadFile(const std::string& path, const LoadContext* from) const {
    fs::path full = fs::path(root_) / path;
    std::error_code ec;
    if (!fs::is_regular_file(full, ec))
        FailAt(from, path, from ? "file \"" + path + "\" not found" : "no such file in " + root_);
    std::ifstream in(full, std::ios::binary);
    if (!in) FailAt(from, path, from ? "file \"" + path + "\" cannot be read" : "the file cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    json j;
    std::string error;
    if (!ParseJson(text, j, error)) throw ContentError(path, "", "", "JSON " + error);
    return j;
}

// ---------------------------------------------------------------- objects

void ContentLoader::CopyInto(const SceneObject& src, SceneObject& dst, int depth, Target& target, RemapContext& map,
                             const LoadContext& ctx) const {
    // dst exists already and is not emptied: the template's components join those it has. The map
    // receives source and copy of what is copied, which RemapCopies and BindCopy need afterwards.
    if (dst.name() != src.name()) dst.SetName(src.name());
    if (dst.tag() != src.tag()) dst.SetTag(src.tag());
    dst.SetLayer(src.layer());
    dst.SetActive(src.activeSelf());
    dst.transform().SetLocalPosition(src.transform().localPosition());
    dst.transform().SetLocalRotation(src.transform().localRotation());
    dst.transform().SetLocalScale(src.transform().localScale());
    map.objects[&src] = &dst;
    dst.ReserveComponents(dst.components().size() + src.components().size());
    for (auto& c : src.components()) {
        if (c->destroyedFlag()) continue;
        Component* copy = dst.Attach(c->Clone());
        map.components[c.get()] = copy;
    }
    for (Transform* child : src.transform().children()) {
        // depth is that of dst, so an object at the limit may stand but not have children.
        // Counting starts from the instance's own depth, so a shallow template can still fail when
        // it is placed deep in a scene.
        if (depth >= kMaxObjectDepth) FailTooDeep(ctx, "the template's objects would nest");
        SceneObject* o = target.Create(child->object().name(), &dst.transform());
        CopyInto(child->object(), *o, depth + 1, target, map, ctx);
    }
}

void ContentLoader::ReadPlacement(const ObjectKeys& j, SceneObject& o, LoadContext& ctx) const {
    // Names the field in the context only when the key is present, so a fault in its value is
    // reported under that key. An absent key changes nothing, which lets an instance keep what its
    // template gave.
    auto at = [&](ObjectKeys::Key key) -> const json* {
        const json* v = j[key];
        if (v) ctx.SetField(ObjectKeys::kNames[key]);
        return v;
    };
    if (const json* v = at(ObjectKeys::kActive)) {
        bool active = true;
        Codec<bool>::Read(active, *v, ctx);
        o.SetActive(active);
    }
    if (const json* v = at(ObjectKeys::kTag)) {
        std::string tag;
        Codec<std::string>::Read(tag, *v, ctx);
        o.SetTag(tag);
    }
    if (const json* v = at(ObjectKeys::kLayer)) {
        int layer = 0;
        Codec<int>::Read(layer, *v, ctx);
        if (layer < 0 || layer > 31) ctx.Fail("layers run from 0 to 31, got " + std::to_string(layer));
        o.SetLayer(layer);
    }
    if (const json* v = at(ObjectKeys::kPosition)) {
        vec3 p;
        Codec<vec3>::Read(p, *v, ctx);
        o.transform().SetLocalPosition(p);
    }
    if (const json* v = at(ObjectKeys::kRotation)) {
        quat q;
        Codec<quat>::Read(q, *v, ctx);
        o.transform().SetLocalRotation(q);
    }
    if (const json* v = at(ObjectKeys::kScale)) {
        vec3 s;
        Codec<vec3>::Read(s, *v, ctx);
        o.transform().SetLocalScale(s);
    }
    ctx.SetField("");
}

// Builds one object and, by recursion, its children. The order matters: template copy first, then
// placement, components, "set" and children, so that what the file writes lands on top of what the
// template gave. at.existing is filled in place of a new object: it is a template's own root or,
// with at.changes, a child copied from a template.
SceneObject* ContentLoader::BuildObject(const json& j, Target& target, const Place& at, LoadContext& ctx,
                                        std::vector<Pending>& pending) {
    if (!j.is_object()) ctx.FailType("an object {\"name\": ...}", j);
    const ObjectKeys keys(j);
    const json* nameValue = keys[ObjectKeys::kName];
    if (!nameValue || !nameValue->is_string() || nameValue->get_ref<const std::string&>().empty())
        ctx.Fail("an object needs a \"name\" (a non-empty text)");
    const std::string& name = nameValue->get_ref<const std::string&>();
    // Names are joined with '/' into object paths, so an object "A/B" could not be told from a
    // child B of A.
    if (name.find('/') != std::string::npos) ctx.Fail("object name \"" + name + "\" contains '/'");
    // Each object's path is its parent's and its name: building a tree costs its size, not size x depth.
    const std::string_view path = at.parent ? target.KeepPath({at.parentPath, "/", name}) : target.KeepPath({name});
    Transform* parent = at.parent;
    SceneObject* existing = at.existing;

    const bool isInstance = keys[ObjectKeys::kInstance] != nullptr;
    SceneObject* o = nullptr;
    if (isInstance) {
        // Faults in the template are reported at the instance's own path.
        ctx.SetObjectPath(path);
        ctx.SetField("instance");
        if (at.changes) ctx.Fail("\"" + name + "\" changes a child the template gave; it cannot be an instance itself");
        const json& instance = *keys[ObjectKeys::kInstance];
        // Declared outside the expression below because file may refer to it; when the path is a
        // plain string, file refers to the JSON's own text and nothing is copied.
        std::string read;
        const std::string& file =
            instance.is_string() ? instance.get_ref<const std::string&>() : (read = codec::ReadPath(instance, ctx, "a template path"));
        if (file.empty()) ctx.Fail("a template instance needs a template path");
        TemplateRef t = ctx.LoadTemplate(file);
        // existing is set here when a template's root is itself an instance: the copy then goes
        // into that root.
        o = existing ? existing : target.Create(name, parent);
        RemapContext map;
        CopyInto(t->root(), *o, at.depth, target, map, ctx);
        RemapCopies(map, registry_);
        // CopyInto gave the object the name of the template's root; the instance goes by its own.
        o->SetName(name);
        // Queued ahead of the instance's own entries, so a value written under "set" for the same
        // field is read later and wins.
        BindCopy(*t, map, target, path, pending);
    } else {
        o = existing ? existing : target.Create(name, parent);
        o->SetName(name);
    }
    ctx.SetObjectPath(path);
    // An instance, and a child of its copy that it changes, may set fields of their components.
    const bool mayChange = isInstance || at.changes;
    // An instance may have all the keys. A changed child may not be an instance, and a plain
    // object has no template components for "set" to change.
    if (isInstance)
        keys.Check({}, ctx, "a template instance");
    else if (at.changes)
        keys.Check({ObjectKeys::kInstance}, ctx, "a change of a template's child");
    else
        keys.Check({ObjectKeys::kInstance, ObjectKeys::kSet}, ctx, "an object");
    ReadPlacement(keys, *o, ctx);

    if (const json* it = keys[ObjectKeys::kComponents]) {
        ctx.SetField("components");
        if (!it->is_array()) ctx.FailType("a list of components", *it);
        for (size_t i = 0; i < it->size(); ++i) {
            const json& c = (*it)[i];
            ctx.SetFieldItem("components", i);
            if (!c.is_object()) ctx.FailType("a component {\"type\": ...}", c);
            auto type = c.find("type");
            if (type == c.end() || !type->is_string()) ctx.Fail("a component needs a \"type\" (its class name)");
            const std::string& cls = type->get_ref<const std::string&>();
            const TypeInfo* info = registry_.Find(cls);
            if (!info) ctx.Fail("unknown component class \"" + cls + "\"");
            if (info->kind != TypeInfo::Kind::Component) ctx.Fail("\"" + cls + "\" is not a component class");
            std::unique_ptr<Component> comp = info->createComponent();
            if (auto en = c.find("enabled"); en != c.end()) {
                ctx.SetFieldJoined({cls, ".enabled"});
                bool enabled = true;
                Codec<bool>::Read(enabled, *en, ctx);
                comp->SetEnabled(enabled);
            }
            Component* raw = o->Attach(std::move(comp));
            pending.push_back({raw, info, &c, true, path, nullptr, "", nullptr});
        }
    }
    if (const json* it = keys[ObjectKeys::kSet]) {
        ctx.SetField("set");
        if (!it->is_object()) ctx.FailType("{\"ClassName\": {<field>: <value>}}", *it);
        for (auto s = it->begin(); s != it->end(); ++s) {
            ctx.SetFieldJoined({"set.", s.key()});
            const TypeInfo* info = registry_.Find(s.key());
            if (!info || info->kind != TypeInfo::Kind::Component)
                ctx.Fail("unknown component class \"" + s.key() + "\"");
            // Comes after "components", so a component that this same entry has just added can be
            // found as well.
            Component* c = LoadContext::FindComponent(*o, *info);
            if (!c) ctx.Fail(std::string(isInstance ? "the instance" : "the template's child") + " has no " + s.key() +
                             " component");
            if (!s.value().is_object()) ctx.FailType("an object of fields", s.value());
            pending.push_back({c, info, &s.value(), false, path, nullptr, "", nullptr});
        }
    }
    if (const json* it = keys[ObjectKeys::kChildren]) {
        ctx.SetField("children");
        if (!it->is_array()) ctx.FailType("a list of objects", *it);
        // The children the copy brought from its template: a child named like one of them
        // changes it; any other is added.
        const std::vector<Transform*> copied = mayChange ? o->transform().children() : std::vector<Transform*>();
        // copied was taken before any child is built, because the calls below add to the live
        // list. Two entries named "Gem" both change the template's "Gem" if it has one; if it has
        // none, two objects are added.
        for (size_t i = 0; i < it->size(); ++i) {
            ctx.SetObjectPath(path);
            ctx.SetFieldItem("children", i);
            if (at.depth >= kMaxObjectDepth) FailTooDeep(ctx, "objects nest");
            const json& child = (*it)[i];
            SceneObject* changed = nullptr;
            // A child that is no object or has no text as its name matches nothing and goes on to
            // BuildObject, which reports it.
            if (auto n = child.is_object() ? child.find("name") : child.end(); n != child.end() && n->is_string())
                for (Transform* c : copied)
                    if (c->object().name() == n->get_ref<const std::string&>()) {
                        changed = &c->object();
                        break;
                    }
            BuildObject(child, target, Place{&o->transform(), path, at.depth + 1, changed, changed != nullptr}, ctx,
                        pending);
        }
    }
    ctx.SetField("");
    return o;
}

// Second pass for one Pending entry: finds each key's field in the class and reads the value into
// the component. In a scene the value is read at once, and a fault in a field that came from a
// binding also names the template file. In a template, a value that names a scene object cannot be
// read yet and is put aside as a new binding.
void ContentLoader::ReadFields(const Pending& p, Target& target, LoadContext& ctx) const {
    ctx.SetObjectPath(p.objectPath);
    if (p.instanceRoot) ctx.SetInstanceRoot(p.instanceRoot, p.instanceRootName);
    for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        if (p.componentEntry && (it.key() == "type" || it.key() == "enabled")) continue;
        ctx.SetFieldJoined({p.info->name, ".", it.key()});
        const FieldInfo* f = p.info->FindField(it.key());
        if (!f) ctx.Fail("unknown field \"" + it.key() + "\" of " + p.info->name + " (its fields: " + FieldNames(*p.info) + ")");
        if (!target.bindings) {
            if (!p.bindingFile) {
                f->read(p.component, it.value(), ctx);
                continue;
            }
            try {
                f->read(p.component, it.value(), ctx);
            } catch (const ContentError& e) {
                throw ContentError(e.file(), e.objectPath(), e.field(),
                                   e.message() + " (the field is written in " + *p.bindingFile + ")");
            }
            continue;
        }
        // In a template, what this file writes replaces what a template inside it left to the scene.
        std::vector<SceneBinding>& bindings = *target.bindings;
        // Without this, an outer template that sets a field the inner one left to the scene would
        // have its value overwritten when the older binding is replayed in a scene. It happens
        // before the read, so it holds for a plain value and for a new scene path alike.
        bindings.erase(std::remove_if(bindings.begin(), bindings.end(),
                                      [&](const SceneBinding& b) {
                                          return b.component == p.component && b.fields.contains(it.key());
                                      }),
                       bindings.end());
        try {
            f->read(p.component, it.value(), ctx);
        } catch (const ScenePathInTemplate&) {
            // Holds copies of the value and the path, since the parsed file and the Target are
            // gone when the template is finished. One binding carries one field, which is why the
            // removal above can drop it whole.
            bindings.push_back({p.component, p.info, json{{it.key(), it.value()}}, &target.tmpl->root(),
                                target.tmpl->root().name(), std::string(p.objectPath), ctx.file()});
        }
    }
    // The context is shared by the entries that follow; the next one may be the scene's own, whose
    // paths do not start at a copy.
    if (p.instanceRoot) ctx.SetInstanceRoot(nullptr, "");
    ctx.SetField("");
}

// Hands the scene paths saved with template t to a fresh copy of it. Components and roots go
// through the map, as the bindings name those of the prototype.
void ContentLoader::BindCopy(const Template& t, const RemapContext& map, Target& target, std::string_view path,
                             std::vector<Pending>& pending) const {
    auto found = sceneBindings_.find(&t);
    if (found == sceneBindings_.end()) return;
    for (const SceneBinding& b : found->second) {
        Component* c = map.Map(b.component);
        SceneObject* root = map.Map(b.root);
        if (!c || !root) continue;
        // The binding's object, now under the copy: the instance's path and the rest of its own.
        const size_t slash = b.objectPath.find('/');
        // For an instance at "Level1/GemA" a binding at "Gem/Lamp" becomes "Level1/GemA/Lamp": the
        // part before the first slash is the template root's name and gives way. Without a slash
        // the binding is on the root itself and the instance's path is used as it is.
        const std::string_view at =
            slash == std::string::npos ? path : target.KeepPath({path, std::string_view(b.objectPath).substr(slash)});
        // Inside another template the binding is passed on and waits for the next copy; in a scene
        // it can be resolved and is queued.
        if (target.bindings)
            target.bindings->push_back({c, b.info, b.fields, root, b.rootName, std::string(at), b.file});
        else
            pending.push_back({c, b.info, &b.fields, false, at, root, b.rootName, &b.file});
    }
}

// ---------------------------------------------------------------- scenes

const json& ContentLoader::SceneFile(const std::string& path) {
    const fs::path full = fs::path(root_) / path;
    std::error_code timeError, sizeError;
    // Taken before the file is read: should it change in between, the older stamp is stored, and
    // the next call sees a difference and reads again.
    const fs::file_time_type time = fs::last_write_time(full, timeError);
    const std::uintmax_t size = fs::file_size(full, sizeError);
    auto it = parsedScenes_.find(path);
    if (it != parsedScenes_.end() && !timeError && !sizeError && it->second.time == time && it->second.size == size)
        return it->second.json;
    // Removed before the read, so a failing read leaves no outdated entry and emplace below finds
    // the place free.
    if (it != parsedScenes_.end()) parsedScenes_.erase(it);
    json j = ReadFile(path, nullptr);  // throws for a file that is gone or unreadable
    if (timeError || sizeError) {
        // Cannot tell a later change: not kept.
        uncachedScene_ = std::move(j);
        return uncachedScene_;
    }
    return parsedScenes_.emplace(path, ParsedScene{time, size, std::move(j)}).first->second.json;
}

// Throws on a fault and then leaves the objects made so far in the scene. The entries in pending
// reach into j and target, which both outlast the two loops.
void ContentLoader::BuildSceneFile(const std::string& file, Scene& into) {
    const json& j = SceneFile(file);
    LoadContext ctx(registry_, file, &cache_, this);
    ctx.SetSceneRoot(&into);
    if (!j.is_object() || !j.contains("objects"))
        ctx.Fail("not a scene file: expected {\"objects\": [ ... ]}");
    CheckKeys(j, {"objects"}, ctx, "a scene file");
    const json& objects = j["objects"];
    ctx.SetField("objects");
    if (!objects.is_array()) ctx.FailType("a list of objects", objects);
    Target target{&into, nullptr, nullptr, {}};
    std::vector<Pending> pending;
    for (size_t i = 0; i < objects.size(); ++i) {
        ctx.SetObjectPath("");
        ctx.SetFieldItem("objects", i);
        BuildObject(objects[i], target, Place{}, ctx, pending);
    }
    // An object named in a field may stand further down in the file; by now it exists.
    for (const Pending& p : pending) ReadFields(p, target, ctx);
}

std::string ContentLoader::BuildScene(const std::string& name, Scene& into) {
    std::string file = "scenes/" + name + ".json";
    try {
        // The name becomes part of a path, so one like "old/Level1" is refused before any file is
        // looked for.
        if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
            name == "." || name == "..")
            return "\"" + name + "\" is not a scene name";
        // Components of a running scene would start before their fields are read.
        if (into.live()) return file + ": cannot build into a running scene";
        BuildSceneFile(file, into);
        return "";
    } catch (const ContentError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return file + ": " + e.what();
    }
}

std::vector<std::string> ContentLoader::SceneNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    fs::path dir = fs::path(root_) / "scenes";
    if (!fs::is_directory(dir, ec)) return names;
    for (auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    // The order of a directory listing is unspecified; sorting gives the same list for the same
    // files.
    std::sort(names.begin(), names.end());
    return names;
}

// ---------------------------------------------------------------- templates

TemplateRef ContentLoader::BuildTemplateFile(const std::string& path) {
    json j = ReadFile(path, nullptr);
    LoadContext ctx(registry_, path, &cache_, this);
    if (!j.is_object() || !j.contains("template")) ctx.Fail("not a template file: expected {\"template\": <object>}");
    CheckKeys(j, {"template"}, ctx, "a template file");
    auto t = std::make_shared<Template>(path);
    ctx.SetTemplateRoot(&t->root());
    std::vector<SceneBinding> bindings;
    Target target{nullptr, t.get(), &bindings, {}};
    std::vector<Pending> pending;
    ctx.SetField("template");
    try {
        // The template already owns its root object, so that is filled rather than created. It has
        // no parent and counts as level 1.
        BuildObject(j["template"], target, Place{nullptr, "", 1, &t->root()}, ctx, pending);
        for (const Pending& p : pending) ReadFields(p, target, ctx);
    } catch (const ScenePathInTemplate& e) {
        // ReadFields catches this exception for component fields. One that arrives here was thrown
        // elsewhere, where no binding can stand in for the value.
        ctx.Fail("\"" + e.path + "\" names an object of a scene, which only a component's field can do");
    }
    if (!bindings.empty()) sceneBindings_[t.get()] = std::move(bindings);
    // Stored only after both passes, so a template that failed is not found in the cache and is
    // built anew on the next request.
    cache_.PutTemplate(path, t);
    return t;
}

TemplateRef ContentLoader::LoadTemplate(const std::string& path, LoadContext& from) {
    const std::string_view kept = Normalize(path, &from);
    // Most instances name a template already loaded.
    if (TemplateRef t = cache_.FindTemplate(kept)) return t;
    const std::string p(kept);
    if (!cache_.BeginLoad(p)) from.Fail("\"" + p + "\" needs itself: " + cache_.Chain(p));
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(root_) / p, ec)) {
        // Fail throws, so the mark has to go first.
        cache_.EndLoad(p);
        from.Fail("template file \"" + p + "\" not found");
    }
    try {
        TemplateRef t = BuildTemplateFile(p);
        cache_.EndLoad(p);
        return t;
    } catch (const ContentError& e) {
        cache_.EndLoad(p);
        throw NeededBy(e, from);
    }
}

// For callers outside a load: there is no referring place to name, so faults come back in error
// and the result is null.
TemplateRef ContentLoader::LoadTemplate(const std::string& path, std::string& error) {
    return Guarded<TemplateRef>(path, error, [&] {
        const std::string p(Normalize(path, nullptr));
        if (TemplateRef t = cache_.FindTemplate(p)) return t;
        return BuildOnce<TemplateRef>(cache_, p, [&] { return BuildTemplateFile(p); });
    });
}

// ---------------------------------------------------------------- assets

std::shared_ptr<Asset> ContentLoader::BuildAssetFile(const std::string& path) {
    // One pass is enough here: an asset has no object tree whose parts must exist before its
    // fields are read.
    json j = ReadFile(path, nullptr);
    LoadContext ctx(registry_, path, &cache_, this);
    if (!j.is_object() || !j.contains("type")) ctx.Fail("not an asset file: expected {\"type\": \"<asset class>\", ...}");
    ctx.SetField("type");
    if (!j["type"].is_string()) ctx.FailType("an asset class name", j["type"]);
    const std::string& cls = j["type"].get_ref<const std::string&>();
    const TypeInfo* info = registry_.Find(cls);
    if (!info) ctx.Fail("unknown asset class \"" + cls + "\"");
    if (info->kind != TypeInfo::Kind::Asset) ctx.Fail("\"" + cls + "\" is not an asset class");
    std::shared_ptr<Asset> a = info->createAsset();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "type") continue;
        ctx.SetField(cls + "." + it.key());
        const FieldInfo* f = info->FindField(it.key());
        if (!f) ctx.Fail("unknown field \"" + it.key() + "\" of " + cls + " (its fields: " + FieldNames(*info) + ")");
        f->read(a.get(), it.value(), ctx);
    }
    a->SetAssetPath(path);
    // Called with the fields and the path in place and before the asset is cached, so a fault
    // thrown here keeps it out of the cache.
    a->OnAssetEnable();
    cache_.PutAsset(path, a);
    return a;
}

// Takes the same steps as the template load with a context: cache, loading mark, file test, build.
// A fault inside the asset's file keeps its own place and gains the place that needed it.
std::shared_ptr<Asset> ContentLoader::LoadAsset(const std::string& path, LoadContext& from) {
    const std::string_view kept = Normalize(path, &from);
    if (std::shared_ptr<Asset> a = cache_.FindAsset(kept)) return a;
    const std::string p(kept);
    if (!cache_.BeginLoad(p)) from.Fail("\"" + p + "\" needs itself: " + cache_.Chain(p));
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(root_) / p, ec)) {
        cache_.EndLoad(p);
        from.Fail("asset file \"" + p + "\" not found");
    }
    try {
        std::shared_ptr<Asset> a = BuildAssetFile(p);
        cache_.EndLoad(p);
        return a;
    } catch (const ContentError& e) {
        cache_.EndLoad(p);
        throw NeededBy(e, from);
    }
}

std::shared_ptr<Asset> ContentLoader::LoadAnyAsset(const std::string& path, std::string& error) {
    return Guarded<std::shared_ptr<Asset>>(path, error, [&] {
        const std::string p(Normalize(path, nullptr));
        if (std::shared_ptr<Asset> a = cache_.FindAsset(p)) return a;
        return BuildOnce<std::shared_ptr<Asset>>(cache_, p, [&] { return BuildAssetFile(p); });
    });
}

std::string ContentLoader::MismatchText(const std::string& path, const Asset& a, std::type_index wanted) const {
    const TypeInfo* have = registry_.Find(std::type_index(typeid(a)));
    const TypeInfo* want = registry_.Find(wanted);
    return path + ": is a " + (have ? have->name : std::string("unregistered")) + " asset, expected a " +
           (want ? want->name : std::string(wanted.name()));
}

// ---------------------------------------------------------------- validation

std::vector<std::string> ContentLoader::ValidateAll() {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(root_, ec)) {
        out.push_back(root_ + ": content folder not found");
        return out;
    }
    std::vector<std::string> files;
    // generic_string writes '/' on all platforms, which the prefix tests below count on.
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(fs::relative(it->path(), root_, ec).generic_string());
    std::sort(files.begin(), files.end());

    std::set<std::string> seen;
    // A fault in a template or asset is told once, even when several files need it.
    auto note = [&](const std::string& line) {
        if (line.empty()) return;
        // The place that needed the file is cut off for the comparison. A broken
        // templates/gem.json used by two scenes gives two texts that differ in that ending alone,
        // so the first is kept and the second dropped.
        std::string key = line.substr(0, line.find(" (needed by "));
        if (seen.insert(key).second) out.push_back(line);
    };
    for (const std::string& file : files) {
        // sprites/ holds pictures and their layout (sprites/sprites.json), which drawing reads.
        if (file.rfind("sprites/", 0) == 0) continue;
        json j;
        try {
            j = ReadFile(file, nullptr);
        } catch (const ContentError& e) {
            note(e.what());
            continue;
        }
        // 7 is the length of "scenes/": scenes/Level1.json has no further slash and counts,
        // scenes/old/Level1.json has one and does not.
        bool inScenes = file.rfind("scenes/", 0) == 0 && file.find('/', 7) == std::string::npos;
        std::string error;
        if (j.is_object() && j.contains("objects")) {
            if (!inScenes) {
                note(file + ": a scene file belongs directly in scenes/");
                continue;
            }
            // A throwaway scene, gone at the end of this round; what stays is the fault text and
            // the templates and assets in the cache.
            Scene scratch(engine_, fs::path(file).stem().string());
            note(BuildScene(scratch.name(), scratch));
        } else if (inScenes) {
            note(file + ": not a scene file: expected {\"objects\": [ ... ]}");
        } else if (j.is_object() && j.contains("template")) {
            // A template that a scene has already loaded comes straight from the cache; one that
            // failed is built again and repeats its fault, which note drops.
            LoadTemplate(file, error);
            note(error);
        } else if (j.is_object() && j.contains("type")) {
            LoadAnyAsset(file, error);
            note(error);
        } else {
            note(file + ": not a scene, template or asset file");
        }
    }
    return out;
}

// ---------------------------------------------------------------- writing

json ContentLoader::WriteObject(const SceneObject& o, SaveContext& ctx) const {
    // Writes the object whole, with no link to a template it may have been copied from. Values
    // equal to those of a new object are left out, since an absent key leaves them alone on
    // reading.
    json j = json::object();
    j["name"] = o.name();
    ctx.objectPath = o.path();
    if (!o.activeSelf()) j["active"] = false;
    if (o.tag() != "Untagged") j["tag"] = o.tag();
    if (o.layer() != 0) j["layer"] = o.layer();
    const Transform& t = o.transform();
    if (t.localPosition() != vec3(0)) j["position"] = Codec<vec3>::Write(t.localPosition(), ctx);
    if (t.localRotation() != quat(1, 0, 0, 0)) j["rotation"] = Codec<quat>::Write(t.localRotation(), ctx);
    if (t.localScale() != vec3(1)) j["scale"] = Codec<vec3>::Write(t.localScale(), ctx);
    json components = json::array();
    for (auto& c : o.components()) {
        if (c->destroyedFlag()) continue;
        const TypeInfo* info = registry_.Of(*c);
        if (!info) {
            ctx.field.clear();
            ctx.Problem(std::string("component class ") + c->TypeName() + " is not registered; left out");
            continue;
        }
        json cj = json::object();
        cj["type"] = info->name;
        if (!c->enabled()) cj["enabled"] = false;
        // Fields, unlike placement, are written even at their default values.
        for (auto& f : info->fields) {
            ctx.field = info->name + "." + f.name;
            cj[f.name] = f.write(c.get(), ctx);
        }
        ctx.field.clear();
        components.push_back(std::move(cj));
    }
    if (!components.empty()) j["components"] = std::move(components);
    json children = json::array();
    // Children come last because the recursion changes ctx.objectPath, which the components above
    // need.
    for (Transform* child : t.children())
        if (!child->object().destroyed()) children.push_back(WriteObject(child->object(), ctx));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

json ContentLoader::WriteScene(const Scene& scene, std::vector<std::string>* problems) const {
    SaveContext ctx(&registry_);
    ctx.SetSceneRoot(&scene);
    json objects = json::array();
    for (SceneObject* r : scene.roots())
        if (!r->destroyed()) objects.push_back(WriteObject(*r, ctx));
    // Replaces what the caller's list held; it does not add to it.
    if (problems) *problems = ctx.problems;
    return json{{"objects", std::move(objects)}};
}

json ContentLoader::WriteTemplate(const Template& t, std::vector<std::string>* problems) const {
    SaveContext ctx(&registry_);
    ctx.SetTemplateRoot(&t.root());
    json root = WriteObject(t.root(), ctx);
    if (problems) *problems = ctx.problems;
    return json{{"template", std::move(root)}};
}

}  // namespace gr
