/*
 * Keeps loaded assets and templates by path, beside a list of the files now loading. A loader
 * calls BeginLoad before it builds a file and EndLoad on success and failure alike; a mark left
 * behind would make the next load look like a cycle.
 */
#include "platform/content/AssetCache.h"

#include <algorithm>

namespace gr {

std::shared_ptr<Asset> AssetCache::FindAsset(std::string_view path) const {
    auto it = assets_.find(path);
    return it == assets_.end() ? nullptr : it->second;
}

TemplateRef AssetCache::FindTemplate(std::string_view path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : it->second;
}

// A second put at the same path replaces the first; objects that share the old asset keep it.
void AssetCache::PutAsset(const std::string& path, std::shared_ptr<Asset> asset) { assets_[path] = std::move(asset); }

void AssetCache::PutTemplate(const std::string& path, TemplateRef t) { templates_[path] = std::move(t); }

bool AssetCache::BeginLoad(const std::string& path) {
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) return false;
    loading_.push_back(path);
    return true;
}

void AssetCache::EndLoad(const std::string& path) {
    auto it = std::find(loading_.begin(), loading_.end(), path);
    if (it != loading_.end()) loading_.erase(it);
}

std::string AssetCache::Chain(const std::string& path) const {
    std::string out;
    for (auto& p : loading_) out += p + " -> ";
    return out + path;
}

void AssetCache::Clear() {
    assets_.clear();
    templates_.clear();
    loading_.clear();
}

}  // namespace gr
