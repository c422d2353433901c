/*
 * Compares two snapshots of a folder tree, each a map from relative path to file stamp; every call
 * to Changes replaces the old snapshot, so a change is reported once.
 */
#include "app/ContentWatch.h"

#include <algorithm>
#include <filesystem>

namespace gr {

namespace fs = std::filesystem;

// Look reads root_, so root_ has to stay declared before files_.
ContentWatch::ContentWatch(std::string root) : root_(std::move(root)), files_(Look()) {}

std::map<std::string, ContentWatch::Stamp> ContentWatch::Look() const {
    std::map<std::string, Stamp> files;
    std::error_code ec;
    // An error ends the walk without throwing, and the files found so far are returned; a missing
    // folder gives an empty map.
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) continue;
        Stamp stamp;
        stamp.size = it->file_size(fileError);
        stamp.modified = static_cast<int64_t>(it->last_write_time(fileError).time_since_epoch().count());
        files[fs::relative(it->path(), root_, fileError).generic_string()] = stamp;
    }
    return files;
}

std::vector<std::string> ContentWatch::Changes() {
    std::map<std::string, Stamp> now = Look();
    std::vector<std::string> changed;
    for (const auto& [path, stamp] : now) {
        auto before = files_.find(path);
        if (before == files_.end() || !(before->second == stamp)) changed.push_back(path);
    }
    for (const auto& [path, stamp] : files_)
        if (!now.count(path)) changed.push_back(path);
    // Removed files were added after the others, so the list needs sorting.
    std::sort(changed.begin(), changed.end());
    files_ = std::move(now);
    return changed;
}

}  // namespace gr
