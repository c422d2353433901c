#pragma once
// The one registry of what content can name: component classes (with their
// order, fields and wireable operations), plain records (structs inside
// lists) and data assets. Every class describes itself once:
//
//   void Gamemanager::Describe(TypeBuilder<Gamemanager>& t) {
//       t.Field("baseLevelNumber", &Gamemanager::baseLevelNumber)
//        .Field("levels", &Gamemanager::levels)
//        .Op("GameStart", &Gamemanager::GameStart);
//   }
//   registry.AddComponent<Gamemanager>();   // named by its GR_COMPONENT
//
// Field values are read, remapped (inside clones) and written by Codec<F>
// (platform/content/FieldCodec.h). Here JSON is only declared: a component's
// header declares its Describe, and the source that defines it includes the
// codec.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/CloneRemapper.h"
#include "platform/core/Component.h"

namespace gr {

class ContentCheck;
class LoadContext;
class SaveContext;
class Asset;
class SceneObject;

// An argument of a wired operation: none, or an int, float, bool or text.
using OpValue = std::variant<std::monostate, int, float, bool, std::string>;
enum class OpArg { None, Int, Float, Bool, String };

struct FieldInfo {
    std::string name;
    std::function<void(void* owner, const nlohmann::json& value, LoadContext& ctx)> read;
    std::function<void(void* owner, const RemapContext& ctx)> remap;
    std::function<nlohmann::json(const void* owner, SaveContext& ctx)> write;
};

struct OpInfo {
    std::string name;
    OpArg arg = OpArg::None;
    // Calls the operation; `value` holds the argument of the kind `arg` says.
    std::function<void(Component& target, const OpValue& value)> call;
};

struct TypeInfo {
    enum class Kind { Component, Record, Asset };
    Kind kind = Kind::Component;
    std::string name;
    std::type_index type = typeid(void);
    int order = 0;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Components: a new one with defaults. Assets: a new shared asset.
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::shared_ptr<Asset>()> createAsset;
    // What validate checks of a loaded component or asset (platform/content/ContentCheck.h); may be empty.
    std::function<void(const void* owner, ContentCheck& check)> check;

    const FieldInfo* FindField(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const OpInfo* FindOp(const std::string& n) const {
        for (auto& o : ops)
            if (o.name == n) return &o;
        return nullptr;
    }
};

template <class F>
struct Codec;  // platform/content/FieldCodec.h

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A field stored in member `m`, named as in content.
    template <class F>
    TypeBuilder& Field(const char* name, F T::*m) {
        FieldInfo f;
        f.name = name;
        f.read = [m](void* o, const nlohmann::json& j, LoadContext& ctx) {
            Codec<F>::Read(static_cast<T*>(o)->*m, j, ctx);
        };
        f.remap = [m](void* o, const RemapContext& ctx) { Codec<F>::Remap(static_cast<T*>(o)->*m, ctx); };
        f.write = [m](const void* o, SaveContext& ctx) {
            return Codec<F>::Write(static_cast<const T*>(o)->*m, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A wireable operation without argument.
    TypeBuilder& Op(const char* name, void (T::*fn)()) {
        info_.ops.push_back({name, OpArg::None, [fn](Component& c, const OpValue&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    // A wireable operation with an int, float, bool or text argument.
    TypeBuilder& Op(const char* name, void (T::*fn)(int)) {
        info_.ops.push_back({name, OpArg::Int, [fn](Component& c, const OpValue& v) {
                                 (static_cast<T&>(c).*fn)(std::holds_alternative<int>(v) ? std::get<int>(v) : 0);
                             }});
        return *this;
    }
    TypeBuilder& Op(const char* name, void (T::*fn)(float)) {
        info_.ops.push_back({name, OpArg::Float, [fn](Component& c, const OpValue& v) {
                                 (static_cast<T&>(c).*fn)(std::holds_alternative<float>(v) ? std::get<float>(v) : 0.f);
                             }});
        return *this;
    }
    TypeBuilder& Op(const char* name, void (T::*fn)(bool)) {
        info_.ops.push_back({name, OpArg::Bool, [fn](Component& c, const OpValue& v) {
                                 (static_cast<T&>(c).*fn)(std::holds_alternative<bool>(v) && std::get<bool>(v));
                             }});
        return *this;
    }
    TypeBuilder& Op(const char* name, void (T::*fn)(const std::string&)) {
        info_.ops.push_back({name, OpArg::String, [fn](Component& c, const OpValue& v) {
                                 static const std::string empty;
                                 (static_cast<T&>(c).*fn)(std::holds_alternative<std::string>(v) ? std::get<std::string>(v)
                                                                                                 : empty);
                             }});
        return *this;
    }

    // What validate checks of a loaded T: `fn` notes each problem in the ContentCheck.
    TypeBuilder& Check(void (T::*fn)(ContentCheck&) const) {
        info_.check = [fn](const void* o, ContentCheck& check) { (static_cast<const T*>(o)->*fn)(check); };
        return *this;
    }

private:
    TypeInfo& info_;
};

class Registry : public CloneRemapper {
public:
    // Registers component class T (which has `static void Describe(TypeBuilder<T>&)`)
    // under the name its GR_COMPONENT declares.
    template <class T>
    void AddComponent() {
        TypeInfo& info = Add(T::kTypeName, typeid(T), TypeInfo::Kind::Component);
        info.order = T::kOrder;
        info.createComponent = [] { return std::make_unique<T>(); };
        TypeBuilder<T> b(info);
        T::Describe(b);
    }
    // Registers a plain record type R (with `static void Describe(TypeBuilder<R>&)`).
    template <class R>
    void AddRecord(const char* name) {
        TypeInfo& info = Add(name, typeid(R), TypeInfo::Kind::Record);
        TypeBuilder<R> b(info);
        R::Describe(b);
    }
    // Registers a data asset type A (derived from Asset, with Describe).
    template <class A>
    void AddAsset(const char* name) {
        TypeInfo& info = Add(name, typeid(A), TypeInfo::Kind::Asset);
        info.createAsset = [] { return std::make_shared<A>(); };
        TypeBuilder<A> b(info);
        A::Describe(b);
    }

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    // The description of a component's own class.
    const TypeInfo* Of(const Component& c) const;
    // Remaps every described field of `copy` (a component of a cloned tree).
    void Remap(Component& copy, const RemapContext& map) const override;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

private:
    TypeInfo& Add(const char* name, const std::type_info& type, TypeInfo::Kind kind);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    // By the address of the class's type_info: what typeid gives for a registered class, found
    // without comparing type names (byType_ answers when another copy of a type_info turns up).
    std::unordered_map<const std::type_info*, TypeInfo*> byTypeInfo_;
};

}  // namespace gr
