#pragma once
// How each kind of field is read from content JSON, remapped inside clones and
// written back. Every field type a component, record or asset registers
// (platform/content/Registry.h) has a Codec<F>:
//
//   int, float, bool, std::string      JSON number / true-false / text
//   vec2, vec3                          [x, y] / [x, y, z]
//   quat                                Euler degrees [x, y, z] (z, then x, then y)
//   Color                               [r, g, b(, a)] in 0..1, or "#RRGGBB" / "#RRGGBBAA"
//   enums named with GR_ENUM            the value's name, or its number (platform/content/EnumNames.h)
//   Ease                                "linear", "outBack", ...
//   Sprite                              the sprite's name; "" for none
//   std::shared_ptr<Material>           a material asset path, or inline {"name", "color"}
//   Ref<SceneObject>, Ref<Transform>    an object path ("Level1/Runner"); null or "" for none
//   Ref<T>, T a component               the path of the object that carries the T
//   std::shared_ptr<A>, A an asset      a content path ("characters/bruiser.json")
//   TemplateRef                         a content path ("templates/gem.json")
//   std::vector<F>                      a JSON list of F
//   a registered record R               a JSON object with some of R's fields
//   Event<>, Event<A>                   a list of wired calls (see Codec<Event<...>>), also for a
//                                       class that only derives from one
//
// Object paths are names from the root of the file being read: a scene's root
// objects, or a template's root object (whose name starts every path). A path
// that starts with "/" names an object of the scene from its roots
// ("/HUD/GemPanel"), also in a template: such a field is read when the
// template is placed in a scene.
#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/EnumNames.h"
#include "platform/content/Material.h"
#include "platform/content/Registry.h"
#include "platform/content/Sprite.h"
#include "platform/core/Asset.h"
#include "platform/core/Easing.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"

namespace gr {

class AssetCache;
class Scene;

// A fault in content: where it is and what is wrong. what() reads
// "file: object path: field: message" (empty parts left out), always one line:
// a file name or object path holding a line break or another control
// character is written quoted, with its escapes ("\"Level1/Gate\\nA\"").
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string objectPath, std::string field, std::string message);
    const std::string& file() const { return file_; }
    const std::string& objectPath() const { return objectPath_; }
    const std::string& field() const { return field_; }
    const std::string& message() const { return message_; }
    static std::string Format(const std::string& file, const std::string& objectPath, const std::string& field,
                              const std::string& message);
    // A text in double quotes, with JSON's escapes for quotes, backslashes and control characters.
    static std::string Quote(const std::string& text);
    // The text as it stands, or quoted when it holds a control character (a line break).
    static std::string OneLine(const std::string& text);
    // The text with its control characters written as JSON escapes ("\\n"), nothing else changed.
    static std::string EscapeControls(const std::string& text);

private:
    std::string file_, objectPath_, field_, message_;
};

class LoadContext;

// Thrown while a template is read, by a field that names a scene object ("/HUD"): the
// content loader reads that field again once the template is placed in a scene.
struct ScenePathInTemplate {
    std::string path;
};

// Loads the templates and assets that fields name (the content loader).
class ContentSource {
public:
    virtual ~ContentSource() = default;
    // The template at a content path; throws ContentError when it cannot be had.
    virtual TemplateRef LoadTemplate(const std::string& path, LoadContext& from) = 0;
    // The asset at a content path; throws ContentError when it cannot be had.
    virtual std::shared_ptr<Asset> LoadAsset(const std::string& path, LoadContext& from) = 0;
};

// Where a read is (file, object path, field) and what it can reach: the
// registry, the asset cache, the loader of referenced files and the root that
// object paths start from.
class LoadContext {
public:
    LoadContext(const Registry& registry, std::string file, AssetCache* cache = nullptr,
                ContentSource* source = nullptr);

    const Registry& registry() const { return *registry_; }
    AssetCache* cache() const { return cache_; }
    ContentSource* source() const { return source_; }
    const std::string& file() const { return file_; }
    const std::string& objectPath() const { return objectPath_; }
    // The setters write into the texts kept here, so a build that moves from field to field
    // does not allocate once the texts have grown to their longest.
    void SetObjectPath(std::string_view path) { objectPath_.assign(path); }
    const std::string& field() const { return field_; }
    void SetField(std::string_view field) { field_.assign(field); }
    // Sets the field to its parts joined ("Renderer", ".", "enabled").
    void SetFieldJoined(std::initializer_list<std::string_view> parts) {
        field_.clear();
        for (std::string_view part : parts) field_.append(part);
    }
    // Sets the field to an entry of a list ("components[2]").
    void SetFieldItem(std::string_view list, size_t index);

    // Appends to the field name for the life of the scope ("[2]", ".objectToSpawn").
    class FieldScope {
    public:
        FieldScope(LoadContext& ctx, const std::string& suffix) : ctx_(ctx), size_(ctx.field_.size()) {
            ctx.field_ += suffix;
        }
        ~FieldScope() { ctx_.field_.resize(size_); }
        FieldScope(const FieldScope&) = delete;
        FieldScope& operator=(const FieldScope&) = delete;

    private:
        LoadContext& ctx_;
        size_t size_;
    };

    // Object paths start at the roots of this scene...
    void SetSceneRoot(const Scene* scene) {
        scene_ = scene;
        templateRoot_ = nullptr;
        templateRootName_.clear();
    }
    // ...or at this template root (its name is the first part of every path).
    void SetTemplateRoot(SceneObject* root) {
        templateRoot_ = root;
        templateRootName_.clear();
        scene_ = nullptr;
    }
    // A template's field read in a scene: paths starting with `name` (the template's root as
    // its file names it) start at `root` (its copy); paths starting with "/" at the scene's
    // roots. Without a root, back to the scene alone.
    void SetInstanceRoot(SceneObject* root, std::string name) {
        templateRoot_ = root;
        templateRootName_ = root ? std::move(name) : std::string();
    }
    // The object at a path from the root; nullptr when absent.
    SceneObject* FindObject(std::string_view path) const;
    // The object at a path from the root; fails when absent. In a template being read, a path
    // starting with "/" throws ScenePathInTemplate.
    SceneObject* ResolveObject(const std::string& path) const;
    // The component of the registered class `type` on `o` (exact class or same name); nullptr when none.
    static Component* FindComponent(const SceneObject& o, const TypeInfo& type);

    // Referenced files, through the content source (fails without one).
    TemplateRef LoadTemplate(const std::string& path);
    std::shared_ptr<Asset> LoadAsset(const std::string& path);

    // Stops the load: throws a ContentError at the current file, object path and field.
    [[noreturn]] void Fail(const std::string& message) const;
    // Fails with "expected <what>, got <kind of j>".
    [[noreturn]] void FailType(const std::string& what, const nlohmann::json& j) const;
    // The registered name of a type, or a readable stand-in.
    std::string TypeName(std::type_index type) const;

private:
    const Registry* registry_;
    std::string file_;
    AssetCache* cache_;
    ContentSource* source_;
    std::string objectPath_;
    std::string field_;
    const Scene* scene_ = nullptr;
    SceneObject* templateRoot_ = nullptr;
    std::string templateRootName_;  // when set, the name paths use for templateRoot_
};

// Writing fields back (editing mode): object paths relative to the root,
// asset and template paths. What cannot be written is noted in `problems`.
class SaveContext {
public:
    explicit SaveContext(const Registry* registry = nullptr) : registry_(registry) {}
    const Registry* registry() const { return registry_; }
    void SetSceneRoot(const Scene* scene) {
        scene_ = scene;
        templateRoot_ = nullptr;
    }
    void SetTemplateRoot(const SceneObject* root) {
        templateRoot_ = root;
        scene_ = nullptr;
    }
    // The path of `o` from the root; empty (and a problem noted) when `o` is outside it.
    std::string PathOf(const SceneObject* o);
    void Problem(const std::string& message);

    std::string objectPath;  // the object being written (for problem lines)
    std::string field;       // the field being written
    std::vector<std::string> problems;

private:
    const Registry* registry_;
    const Scene* scene_ = nullptr;
    const SceneObject* templateRoot_ = nullptr;
};

namespace codec {
// Float as JSON with the shortest decimal that reads back the same float.
nlohmann::json FloatJson(float v);
// Reads a float; fails on anything but a number.
float ReadFloat(const nlohmann::json& j, LoadContext& ctx);
// "a number", "a text", "a list", ... for messages.
const char* KindOf(const nlohmann::json& j);
// Reads a path-like text: null or "" give an empty text.
std::string ReadPath(const nlohmann::json& j, LoadContext& ctx, const char* what);
// Parses a wired call's constant argument of the operation's kind.
OpValue ReadOpArg(const OpInfo& op, const nlohmann::json& j, LoadContext& ctx);
// Reads one wired call: the target component and its operation.
struct WiredCall {
    Component* target = nullptr;
    const OpInfo* op = nullptr;
    bool hasArg = false;
    OpValue arg;
    std::string argText;
};
WiredCall ReadWiredCall(const nlohmann::json& j, LoadContext& ctx);
nlohmann::json WriteWiredCall(const Component* target, const std::string& op, const std::string& argText,
                              SaveContext& ctx);

template <class R>
concept DescribedRecord = std::is_class_v<R> && !std::is_base_of_v<Component, R> && !std::is_base_of_v<Asset, R> &&
                          requires(TypeBuilder<R>& b) { R::Describe(b); };

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E* e) { GrEnumEntries(e); };

// A record's fields built from its Describe (used where no registry is at hand).
template <class R>
const TypeInfo& LocalInfo() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.kind = TypeInfo::Kind::Record;
        i.type = typeid(R);
        TypeBuilder<R> b(i);
        R::Describe(b);
        return i;
    }();
    return info;
}

// Whether an event argument of type A can be passed on to an operation of kind `kind`.
template <class A>
constexpr bool CanPass(OpArg kind) {
    using D = std::decay_t<A>;
    switch (kind) {
        case OpArg::Int: return std::is_integral_v<D> && !std::is_same_v<D, bool>;
        case OpArg::Float: return std::is_arithmetic_v<D> && !std::is_same_v<D, bool>;
        case OpArg::Bool: return std::is_same_v<D, bool>;
        case OpArg::String: return std::is_convertible_v<const D&, std::string>;
        case OpArg::None: return false;
    }
    return false;
}

template <class A>
OpValue PassValue(OpArg kind, const A& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        if (kind == OpArg::Bool) return a;
    } else if constexpr (std::is_arithmetic_v<D>) {
        if (kind == OpArg::Int) return static_cast<int>(a);
        if (kind == OpArg::Float) return static_cast<float>(a);
    } else if constexpr (std::is_convertible_v<const D&, std::string>) {
        if (kind == OpArg::String) return std::string(a);
    }
    return std::monostate{};
}
}  // namespace codec

// ---------------------------------------------------------------- plain values

template <>
struct Codec<int> {
    static void Read(int& v, const nlohmann::json& j, LoadContext& ctx);
    static void Remap(int&, const RemapContext&) {}
    static nlohmann::json Write(const int& v, SaveContext&) { return v; }
};

template <>
struct Codec<float> {
    static void Read(float& v, const nlohmann::json& j, LoadContext& ctx) { v = codec::ReadFloat(j, ctx); }
    static void Remap(float&, const RemapContext&) {}
    static nlohmann::json Write(const float& v, SaveContext&) { return codec::FloatJson(v); }
};

template <>
struct Codec<bool> {
    static void Read(bool& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_boolean()) ctx.FailType("true or false", j);
        v = j.get<bool>();
    }
    static void Remap(bool&, const RemapContext&) {}
    static nlohmann::json Write(const bool& v, SaveContext&) { return v; }
};

template <>
struct Codec<std::string> {
    static void Read(std::string& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_string()) ctx.FailType("a text", j);
        v = j.get<std::string>();
    }
    static void Remap(std::string&, const RemapContext&) {}
    static nlohmann::json Write(const std::string& v, SaveContext&) { return v; }
};

template <>
struct Codec<vec2> {
    static void Read(vec2& v, const nlohmann::json& j, LoadContext& ctx);
    static void Remap(vec2&, const RemapContext&) {}
    static nlohmann::json Write(const vec2& v, SaveContext&);
};

template <>
struct Codec<vec3> {
    static void Read(vec3& v, const nlohmann::json& j, LoadContext& ctx);
    static void Remap(vec3&, const RemapContext&) {}
    static nlohmann::json Write(const vec3& v, SaveContext&);
};

// Rotations are authored as Euler degrees in the engine's convention.
template <>
struct Codec<quat> {
    static void Read(quat& v, const nlohmann::json& j, LoadContext& ctx);
    static void Remap(quat&, const RemapContext&) {}
    static nlohmann::json Write(const quat& v, SaveContext&);
};

template <>
struct Codec<Color> {
    static void Read(Color& v, const nlohmann::json& j, LoadContext& ctx);
    static void Remap(Color&, const RemapContext&) {}
    static nlohmann::json Write(const Color& v, SaveContext&);
};

template <>
struct Codec<Ease> {
    static void Read(Ease& v, const nlohmann::json& j, LoadContext& ctx);
    static void Remap(Ease&, const RemapContext&) {}
    static nlohmann::json Write(const Ease& v, SaveContext&) { return EaseName(v); }
};

template <>
struct Codec<Sprite> {
    static void Read(Sprite& v, const nlohmann::json& j, LoadContext& ctx) {
        v.name = codec::ReadPath(j, ctx, "a sprite name");
    }
    static void Remap(Sprite&, const RemapContext&) {}
    static nlohmann::json Write(const Sprite& v, SaveContext&) { return v.name; }
};

// Enumerations declared with GR_ENUM: the value's name, or its number.
template <class E>
    requires codec::NamedEnum<E>
struct Codec<E> {
    static void Read(E& v, const nlohmann::json& j, LoadContext& ctx) {
        auto entries = GrEnumEntries(static_cast<E*>(nullptr));
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            for (auto& e : entries)
                if (s == e.name) {
                    v = e.value;
                    return;
                }
            ctx.Fail("unknown value \"" + s + "\"; expected one of " + Names(entries));
        }
        if (j.is_number_integer()) {
            long long n = j.is_number_unsigned() ? static_cast<long long>(std::min<uint64_t>(j.get<uint64_t>(), 1ull << 40))
                                                 : j.get<long long>();
            for (auto& e : entries)
                if (static_cast<long long>(e.value) == n) {
                    v = e.value;
                    return;
                }
            ctx.Fail("no value numbered " + std::to_string(n) + "; expected one of " + Names(entries));
        }
        ctx.FailType("a name or number", j);
    }
    static void Remap(E&, const RemapContext&) {}
    static nlohmann::json Write(const E& v, SaveContext&) {
        for (auto& e : GrEnumEntries(static_cast<E*>(nullptr)))
            if (e.value == v) return e.name;
        return static_cast<long long>(v);
    }

private:
    static std::string Names(std::span<const EnumEntry<E>> entries) {
        std::string out;
        for (auto& e : entries) {
            if (!out.empty()) out += ", ";
            out += e.name;
        }
        return out;
    }
};

// ---------------------------------------------------------------- references

template <>
struct Codec<Ref<SceneObject>> {
    static void Read(Ref<SceneObject>& v, const nlohmann::json& j, LoadContext& ctx) {
        std::string path = codec::ReadPath(j, ctx, "an object path");
        v = path.empty() ? Ref<SceneObject>() : Ref<SceneObject>(ctx.ResolveObject(path));
    }
    static void Remap(Ref<SceneObject>& v, const RemapContext& ctx) {
        if (SceneObject* m = ctx.Map(v.raw())) v = Ref<SceneObject>(m);
    }
    static nlohmann::json Write(const Ref<SceneObject>& v, SaveContext& ctx) {
        if (!v) return nullptr;
        return ctx.PathOf(v.get());
    }
};

template <>
struct Codec<Ref<Transform>> {
    static void Read(Ref<Transform>& v, const nlohmann::json& j, LoadContext& ctx) {
        std::string path = codec::ReadPath(j, ctx, "an object path");
        v = path.empty() ? Ref<Transform>() : Ref<Transform>(&ctx.ResolveObject(path)->transform());
    }
    static void Remap(Ref<Transform>& v, const RemapContext& ctx) {
        if (!v.raw()) return;
        if (SceneObject* m = ctx.Map(&v.raw()->object())) v = Ref<Transform>(&m->transform());
    }
    static nlohmann::json Write(const Ref<Transform>& v, SaveContext& ctx) {
        if (!v) return nullptr;
        return ctx.PathOf(&v->object());
    }
};

// A component reference: the path of the object, whose first T is taken.
template <class T>
struct Codec<Ref<T>> {
    static_assert(std::is_base_of_v<Component, T>, "Ref fields name scene objects, transforms or components");
    static void Read(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx) {
        std::string path = codec::ReadPath(j, ctx, "an object path");
        if (path.empty()) {
            v.reset();
            return;
        }
        SceneObject* o = ctx.ResolveObject(path);
        T* t = o->GetComponent<T>();
        if (!t) ctx.Fail("object \"" + path + "\" has no " + ctx.TypeName(typeid(T)) + " component");
        v = Ref<T>(t);
    }
    static void Remap(Ref<T>& v, const RemapContext& ctx) {
        if (!v.raw()) return;
        if (Component* m = ctx.Map(static_cast<const Component*>(v.raw())))
            if (T* t = dynamic_cast<T*>(m)) v = Ref<T>(t);
    }
    static nlohmann::json Write(const Ref<T>& v, SaveContext& ctx) {
        if (!v) return nullptr;
        return ctx.PathOf(&v->object());
    }
};

// A shared data asset by content path.
template <class A>
    requires std::is_base_of_v<Asset, A>
struct Codec<std::shared_ptr<A>> {
    static void Read(std::shared_ptr<A>& v, const nlohmann::json& j, LoadContext& ctx) {
        std::string path = codec::ReadPath(j, ctx, "an asset path");
        if (path.empty()) {
            v.reset();
            return;
        }
        std::shared_ptr<Asset> a = ctx.LoadAsset(path);
        auto typed = std::dynamic_pointer_cast<A>(a);
        if (!typed)
            ctx.Fail("\"" + path + "\" is a " + ctx.TypeName(typeid(*a)) + " asset, expected a " +
                     ctx.TypeName(typeid(A)));
        v = std::move(typed);
    }
    static void Remap(std::shared_ptr<A>&, const RemapContext&) {}
    static nlohmann::json Write(const std::shared_ptr<A>& v, SaveContext& ctx) {
        if (!v) return nullptr;
        if (v->assetPath().empty()) {
            ctx.Problem("asset made at run time has no content path");
            return nullptr;
        }
        return v->assetPath();
    }
};

// A material: a shared material asset by path, or an inline {"name", "color"}
// that belongs to this field alone.
template <>
struct Codec<std::shared_ptr<Material>> {
    static void Read(std::shared_ptr<Material>& v, const nlohmann::json& j, LoadContext& ctx);
    static void Remap(std::shared_ptr<Material>&, const RemapContext&) {}
    static nlohmann::json Write(const std::shared_ptr<Material>& v, SaveContext& ctx);
};

// A template by content path; loaded templates are named by their path.
template <>
struct Codec<TemplateRef> {
    static void Read(TemplateRef& v, const nlohmann::json& j, LoadContext& ctx) {
        std::string path = codec::ReadPath(j, ctx, "a template path");
        v = path.empty() ? nullptr : ctx.LoadTemplate(path);
    }
    static void Remap(TemplateRef&, const RemapContext&) {}
    static nlohmann::json Write(const TemplateRef& v, SaveContext&) {
        if (!v) return nullptr;
        return v->name();
    }
};

// ---------------------------------------------------------------- containers

template <class F>
struct Codec<std::vector<F>> {
    static void Read(std::vector<F>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) ctx.FailType("a list", j);
        std::vector<F> out;
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
            F item{};
            Codec<F>::Read(item, j[i], ctx);
            out.push_back(std::move(item));
        }
        v = std::move(out);
    }
    static void Remap(std::vector<F>& v, const RemapContext& ctx) {
        if constexpr (!std::is_same_v<F, bool>)
            for (auto& item : v) Codec<F>::Remap(item, ctx);
    }
    static nlohmann::json Write(const std::vector<F>& v, SaveContext& ctx) {
        nlohmann::json out = nlohmann::json::array();
        for (size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<F, bool>) {
                out.push_back(static_cast<bool>(v[i]));
            } else {
                out.push_back(Codec<F>::Write(v[i], ctx));
            }
        }
        return out;
    }
};

// A registered plain record: a JSON object with any of its fields.
template <class R>
    requires codec::DescribedRecord<R>
struct Codec<R> {
    static void Read(R& v, const nlohmann::json& j, LoadContext& ctx) {
        const TypeInfo* info = ctx.registry().Find(std::type_index(typeid(R)));
        if (!info || info->kind != TypeInfo::Kind::Record)
            ctx.Fail("record type " + ctx.TypeName(typeid(R)) + " is not registered");
        if (!j.is_object()) ctx.FailType("an object with the fields of " + info->name, j);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = info->FindField(it.key());
            LoadContext::FieldScope scope(ctx, "." + it.key());
            if (!f) ctx.Fail(UnknownField(*info, it.key()));
            f->read(&v, it.value(), ctx);
        }
    }
    static void Remap(R& v, const RemapContext& ctx) {
        for (auto& f : codec::LocalInfo<R>().fields) f.remap(&v, ctx);
    }
    static nlohmann::json Write(const R& v, SaveContext& ctx) {
        nlohmann::json out = nlohmann::json::object();
        for (auto& f : codec::LocalInfo<R>().fields) out[f.name] = f.write(&v, ctx);
        return out;
    }

private:
    static std::string UnknownField(const TypeInfo& info, const std::string& key) {
        std::string names;
        for (auto& f : info.fields) names += (names.empty() ? "" : ", ") + f.name;
        return "unknown field \"" + key + "\" of " + info.name + " (its fields: " + names + ")";
    }
};

// ---------------------------------------------------------------- events

// A bindable event: a list of wired calls
//   {"target": "Path/To/Object", "component": "Gamemanager", "op": "GameStart", "arg": 3}
// "arg" (a number, true/false or text) is the constant argument of an operation
// that takes one. Without it, an operation that takes an argument gets the
// event's own argument, when the event has one of a kind it can take.
template <class... Args>
struct Codec<Event<Args...>> {
    using E = Event<Args...>;
    static void Read(E& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) ctx.FailType("a list of calls", j);
        std::vector<typename E::Wired> wired;
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
            codec::WiredCall c = codec::ReadWiredCall(j[i], ctx);
            typename E::Wired w;
            w.target = Ref<Component>(c.target);
            w.op = c.op->name;
            w.argText = c.argText;
            auto call = c.op->call;
            if (c.op->arg == OpArg::None) {
                w.call = [call](Component& t, Args...) { call(t, OpValue{}); };
            } else if (c.hasArg) {
                OpValue arg = c.arg;
                w.call = [call, arg](Component& t, Args...) { call(t, arg); };
            } else {
                w.call = Dynamic(*c.op, ctx);
            }
            wired.push_back(std::move(w));
        }
        // Calls wired in content replace earlier wiring; code listeners stay.
        v.wired() = std::move(wired);
    }
    static void Remap(E& v, const RemapContext& ctx) {
        for (auto& w : v.wired())
            if (Component* m = ctx.Map(w.target.raw())) w.target = Ref<Component>(m);
    }
    static nlohmann::json Write(const E& v, SaveContext& ctx) {
        nlohmann::json out = nlohmann::json::array();
        for (auto& w : v.wired()) out.push_back(codec::WriteWiredCall(w.target.get(), w.op, w.argText, ctx));
        return out;
    }

private:
    static std::function<void(Component&, Args...)> Dynamic(const OpInfo& op, LoadContext& ctx) {
        if constexpr (sizeof...(Args) == 1) {
            using A = std::tuple_element_t<0, std::tuple<Args...>>;
            if (codec::CanPass<A>(op.arg)) {
                auto call = op.call;
                OpArg kind = op.arg;
                return [call, kind](Component& t, Args... a) { call(t, codec::PassValue(kind, a...)); };
            }
        }
        ctx.Fail("operation " + op.name + " needs an argument (\"arg\")");
    }
};

namespace codec {
// The Event<...> that E derives from (declared only, for decltype).
template <class... Args>
Event<Args...>* EventBaseOf(Event<Args...>*);
template <class E>
using EventBase = std::remove_pointer_t<decltype(EventBaseOf(static_cast<E*>(nullptr)))>;
template <class E>
concept DerivedEvent = requires { typename EventBase<E>; } && !std::is_same_v<E, EventBase<E>>;
}  // namespace codec

// A class that derives from an event and adds nothing to it (CallbackEvent) is
// wired in content like that event.
template <class E>
    requires codec::DerivedEvent<E>
struct Codec<E> : Codec<codec::EventBase<E>> {};

}  // namespace gr
