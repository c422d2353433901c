#pragma once
// The templates and data assets loaded in one engine run, by content path
// ("templates/gem.json"), so that every scene shares one copy of each. It
// also knows which files are being loaded right now, to catch a file that
// needs itself (through templates or assets) before it is done.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Template.h"

namespace gr {

class AssetCache {
public:
    // The loaded asset or template at a path; nullptr when not loaded.
    std::shared_ptr<Asset> FindAsset(std::string_view path) const;
    TemplateRef FindTemplate(std::string_view path) const;
    void PutAsset(const std::string& path, std::shared_ptr<Asset> asset);
    void PutTemplate(const std::string& path, TemplateRef t);

    // Marks a file as being loaded; false when it already is (a cycle).
    bool BeginLoad(const std::string& path);
    // Marks a file as no longer being loaded (done or failed).
    void EndLoad(const std::string& path);
    // The files being loaded, outermost first, then `path`: "a.json -> b.json -> a.json".
    std::string Chain(const std::string& path) const;

    size_t assetCount() const { return assets_.size(); }
    size_t templateCount() const { return templates_.size(); }
    // Forgets everything loaded (objects still holding them keep their copies).
    void Clear();

private:
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets_;
    std::map<std::string, TemplateRef, std::less<>> templates_;
    std::vector<std::string> loading_;
};

}  // namespace gr
