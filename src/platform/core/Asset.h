#pragma once
// Base of data assets: shared objects authored in content that outlive scenes
// (characters, event channels, controllers). An asset is loaded once per
// engine and enabled when loaded.
#include <memory>
#include <string>

#include "platform/core/Ref.h"

namespace gr {

class Engine;

class Asset {
public:
    virtual ~Asset() = default;
    // Content path the asset was loaded from ("characters/bruiser.json").
    const std::string& assetPath() const { return path_; }
    void SetAssetPath(std::string p) { path_ = std::move(p); }
    // Runs when the asset has been loaded (its fields read).
    virtual void OnAssetEnable() {}
    const std::shared_ptr<Life>& life() const { return life_; }

private:
    std::string path_;
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

}  // namespace gr
