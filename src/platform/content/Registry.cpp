/*
 * Keeps one description per registration and indexes it by name, type and type_info address, so
 * content names and live components lead to the same TypeInfo.
 */
#include "platform/content/Registry.h"

namespace gr {

// The maps point at heap objects owned by types_, so growing the vector leaves them valid;
// registering a name again redirects it to the newer entry.
TypeInfo& Registry::Add(const char* name, const std::type_info& type, TypeInfo::Kind kind) {
    auto info = std::make_unique<TypeInfo>();
    info->kind = kind;
    info->name = name;
    info->type = type;
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    byName_[raw->name] = raw;
    byType_[std::type_index(type)] = raw;
    byTypeInfo_[&type] = raw;
    return *raw;
}

const TypeInfo* Registry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Of(const Component& c) const {
    const std::type_info& type = typeid(c);
    auto it = byTypeInfo_.find(&type);
    return it != byTypeInfo_.end() ? it->second : Find(std::type_index(type));
}

// A component whose class is not registered is left as it was, without an error.
void Registry::Remap(Component& copy, const RemapContext& map) const {
    if (const TypeInfo* info = Of(copy))
        for (const FieldInfo& f : info->fields) f.remap(&copy, map);
}

}  // namespace gr
