#pragma once
// Notices changes to the files of a content folder (--watch): it keeps each
// file's size and modification time and, when asked, tells which files were
// added, removed or changed since it last looked. Reading a folder of a few
// hundred files takes well under a millisecond, so a play asks twice a second.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gr {

class ContentWatch {
public:
    // Looks at the folder for the first time.
    explicit ContentWatch(std::string root);

    // The content paths ("scenes/Meadow.json") of the files added, removed or changed since
    // the last look, sorted; empty when nothing changed.
    std::vector<std::string> Changes();

private:
    struct Stamp {
        uintmax_t size = 0;
        int64_t modified = 0;  // nanoseconds of the file's clock
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::string, Stamp> Look() const;

    std::string root_;
    std::map<std::string, Stamp> files_;
};

}  // namespace gr
