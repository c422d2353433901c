/*
 * Lists the PNG files under the sprites folder by name and reads the layouts that sprites.json
 * gives them. The constructor does the reading, and the methods look things up in the maps it
 * filled. The file list is built first, so a rejected sprites.json leaves it intact and is told
 * through error_.
 */
#include "render/SpriteFiles.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/content/JsonText.h"

namespace gr {

namespace fs = std::filesystem;

SpriteFiles::SpriteFiles(const std::string& contentDir) {
    const fs::path dir = fs::path(contentDir) / "sprites";
    std::error_code ec;
    // The error_code forms do not throw here, so a missing folder leaves the list empty.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".png") continue;
        fs::path rel = fs::relative(it->path(), dir, ec);
        rel.replace_extension();
        // generic_string writes forward slashes on any platform, so a name reads the same
        // everywhere.
        files_[rel.generic_string()] = it->path().string();
    }
    const fs::path meta = dir / "sprites.json";
    if (!fs::exists(meta, ec)) return;
    const std::string text = FileText(meta);
    nlohmann::json j;
    std::string why;
    if (!ParseJson(text, j, why) || !j.is_object()) {
        error_ = std::string("sprites/sprites.json: expected {\"name\": {\"cells\": N, \"border\": B}, ...}") +
                 (why.empty() ? "" : " (" + why + ")");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        SpriteLayout layout;
        const nlohmann::json& v = it.value();
        // end() stands for a key that was not given, which keeps its default. For a value that is
        // not an object, good turns false before either iterator is used.
        auto cells = v.is_object() ? v.find("cells") : v.end();
        auto border = v.is_object() ? v.find("border") : v.end();
        const bool good = v.is_object() && (cells == v.end() || (cells->is_number_integer() && *cells >= 1)) &&
                          (border == v.end() || (border->is_number() && *border >= 0));
        // A bad entry, such as cells of 0 or 2.5, is skipped while the others still count; error_
        // keeps the last one found.
        if (!good) {
            error_ = "sprites/sprites.json: \"" + it.key() + "\": cells is a whole number from 1, border a number from 0";
            continue;
        }
        if (cells != v.end()) layout.cells = cells->get<int>();
        if (border != v.end()) layout.border = border->get<float>();
        layouts_[it.key()] = layout;
    }
}

std::string SpriteFiles::File(const std::string& name) const {
    auto it = files_.find(name);
    return it == files_.end() ? std::string() : it->second;
}

SpriteLayout SpriteFiles::Layout(const std::string& name) const {
    auto it = layouts_.find(name);
    return it == layouts_.end() ? SpriteLayout{} : it->second;
}

std::vector<std::string> SpriteFiles::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, file] : files_) names.push_back(name);
    return names;
}

}  // namespace gr
